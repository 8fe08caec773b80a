#include "utils/FileManager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#ifdef TIVOLA_HAS_QTDBUS
#include <QCoroDBus>
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace FileManager {

namespace {

std::function<bool(const QString &, bool)> &standIn()
{
    static std::function<bool(const QString &, bool)> replacement;
    return replacement;
}

bool openFolder(const QString &folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

#ifdef Q_OS_WIN
// Explorer reads "/select,<path>" as one argument of its own syntax, which QProcess's quoting of
// a path with blanks would break: the argument is handed over as written.
bool startExplorer(const QString &argument)
{
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer"));
    explorer.setNativeArguments(argument);
    return explorer.startDetached();
}
#endif

#ifdef TIVOLA_HAS_QTDBUS
// The desktop-neutral way to reveal a file: the file manager that owns the FileManager1 name
// on the session bus opens the folder with the file selected.
QCoro::Task<bool> showItemOnBus(const QString &file)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    constexpr int answerTimeoutMs = 5000;
    const QDBusMessage answer
        = co_await qCoro(bus.asyncCall(call, answerTimeoutMs)).waitForFinished();
    co_return answer.type() == QDBusMessage::ReplyMessage;
}
#endif

} // namespace

QCoro::Task<bool> showFile(const QString &file)
{
    if (standIn())
        co_return standIn()(file, true);
#ifdef Q_OS_WIN
    co_return startExplorer(QStringLiteral("/select,\"%1\"").arg(QDir::toNativeSeparators(file)));
#else
#ifdef TIVOLA_HAS_QTDBUS
    const bool shown = co_await showItemOnBus(file);
    if (shown)
        co_return true;
#endif
    co_return openFolder(QFileInfo(file).absolutePath());
#endif
}

QCoro::Task<bool> showFolder(const QString &folder)
{
    if (standIn())
        co_return standIn()(folder, false);
#ifdef Q_OS_WIN
    co_return startExplorer(QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(folder)));
#else
    co_return openFolder(folder);
#endif
}

void setStandIn(std::function<bool(const QString &, bool)> replacement)
{
    standIn() = std::move(replacement);
}

} // namespace FileManager
