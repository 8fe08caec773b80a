/*
 * Runs the server binary as a child process for integration tests, with its database and media
 * folder inside a temporary directory the fixture owns. start() passes port 0 and reads standard
 * output until a "Listening on" line gives the real port; stop() terminates the process, then
 * kills it if it lingers, and both start() and the destructor call it. runCommand() runs a
 * separate short-lived process of the same binary on the same database, feeding it standard input,
 * and addUser() builds on it. demoPassword() reads a tab-separated email and password file from
 * the data folder.
 */
#include "ServerFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtDebug>

namespace {

constexpr int startTimeoutMs = 15'000;
constexpr int stopTimeoutMs = 5'000;
// Operator commands hash passwords, which takes a while on a busy machine.
constexpr int commandTimeoutMs = 60'000;

QString serverBinary()
{
    // The binary path comes from a macro set when the build defines TIVOLA_SERVER_BINARY.
    return QStringLiteral(TIVOLA_SERVER_BINARY);
}

} // namespace

ServerFixture::ServerFixture(const QStringList &extraArgs)
    : m_extraArgs(extraArgs)
{}

ServerFixture::~ServerFixture()
{
    stop();
}

bool ServerFixture::start()
{
    // Stopping first lets start() be called again; m_dir, and so the database and media, stay the
    // same across restarts.
    stop();
    if (!m_dir.isValid()) {
        qWarning("ServerFixture: no temporary folder: %s", qPrintable(m_dir.errorString()));
        return false;
    }
    QDir().mkpath(mediaDir());

    // Port 0 lets the server pick a free port, which it then reports on its listening line.
    const QStringList args = QStringList{QStringLiteral("--db"),     databasePath(),
                                         QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("--port"),   QStringLiteral("0"),
                                         QStringLiteral("--media"),  mediaDir()}
        + m_extraArgs;
    m_process.start(serverBinary(), args);

    static const QRegularExpression listening(QStringLiteral("^Listening on http://.+:(\\d+)$"));
    const QDeadlineTimer deadline(startTimeoutMs);
    QString failure = QStringLiteral("no \"Listening on\" line within %1 ms").arg(startTimeoutMs);
    while (!deadline.hasExpired()) {
        // Other lines are skipped, and every buffered line is read before the process state is
        // checked.
        if (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            const QRegularExpressionMatch match = listening.match(line);
            if (match.hasMatch()) {
                m_port = match.captured(1).toUShort();
                return true;
            }
            continue;
        }
        // An exit before the listening line sets the reason: failed to start, crashed, or the exit
        // code.
        if (m_process.state() == QProcess::NotRunning) {
            if (m_process.error() == QProcess::FailedToStart)
                failure = QStringLiteral("cannot run %1: %2")
                              .arg(serverBinary(), m_process.errorString());
            else if (m_process.exitStatus() == QProcess::CrashExit)
                failure = QStringLiteral("crashed");
            else
                failure = QStringLiteral("exited with code %1").arg(m_process.exitCode());
            break;
        }
        // Blocks until more output arrives or the deadline passes, then the loop checks again.
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    }

    // On any failure the process is stopped and its standard error goes into the warning.
    stop();
    qWarning("ServerFixture: tivola-server did not start (%s). Its errors:\n%s",
             qPrintable(failure), m_process.readAllStandardError().constData());
    return false;
}

void ServerFixture::stop()
{
    // port() reads 0 whenever no server is known to be listening.
    m_port = 0;
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate() comes first; if the process has not exited within 5 s it is killed and awaited
    // again.
    m_process.terminate();
    if (!m_process.waitForFinished(stopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(stopTimeoutMs);
    }
}

quint16 ServerFixture::port() const
{
    return m_port;
}

QString ServerFixture::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api").arg(m_port);
}

QString ServerFixture::databasePath() const
{
    return m_dir.filePath(QStringLiteral("tivola.sqlite"));
}

QString ServerFixture::dataDir() const
{
    return m_dir.path();
}

QString ServerFixture::mediaDir() const
{
    return m_dir.filePath(QStringLiteral("media"));
}

int ServerFixture::runCommand(const QStringList &args, const QByteArray &stdinData, QByteArray *out,
                              QByteArray *err) const
{
    QProcess command;
    // --db and the database path always come after the caller's command words.
    command.start(serverBinary(), args + QStringList{QStringLiteral("--db"), databasePath()});
    if (!command.waitForStarted()) {
        qWarning("ServerFixture: cannot run %s: %s", qPrintable(serverBinary()),
                 qPrintable(command.errorString()));
        return -1;
    }
    command.write(stdinData);
    // Closing standard input lets a command that reads to end of input go on.
    command.closeWriteChannel();
    const bool finished = command.waitForFinished(commandTimeoutMs);
    if (!finished) {
        qWarning("ServerFixture: tivola-server %s did not finish", qPrintable(args.join(u' ')));
        command.kill();
        command.waitForFinished(stopTimeoutMs);
    }
    if (out)
        *out = command.readAllStandardOutput();
    if (err)
        *err = command.readAllStandardError();
    // -1 covers not started, timed out and crashed; otherwise the command's own exit code is
    // returned.
    return finished && command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
}

bool ServerFixture::addUser(const QString &email, const QString &role, const QString &displayName,
                            const QString &password, bool superAdmin) const
{
    QStringList args{QStringLiteral("user"),           QStringLiteral("add"),
                     QStringLiteral("--email"),        email,
                     QStringLiteral("--role"),         role,
                     QStringLiteral("--display-name"), displayName};
    if (superAdmin)
        args.append(QStringLiteral("--super-admin"));
    QByteArray err;
    // The password goes through standard input followed by a newline, not through the argument
    // list.
    const int exitCode = runCommand(args, password.toUtf8() + '\n', nullptr, &err);
    if (exitCode != 0)
        qWarning("ServerFixture: adding user %s failed (%d): %s", qPrintable(email), exitCode,
                 err.constData());
    return exitCode == 0;
}

QString ServerFixture::demoPassword(const QString &email) const
{
    QFile passwords(dataDir() + QStringLiteral("/demo-passwords.txt"));
    if (!passwords.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : passwords.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // A line matches only when it has exactly two tab-separated fields and its first field
        // equals the email.
        if (fields.size() == 2 && QString::fromUtf8(fields.at(0)) == email)
            return QString::fromUtf8(fields.at(1));
    }
    return {};
}
