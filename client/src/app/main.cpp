#include "app/FirstFrameReport.h"
#include "app/StartupOptions.h"
#include "app/ThemeProvider.h"
#include "config/BuildInfo.h"
#include "services/ApiService.h"
#include "utils/AwaitTask.h"
#include "utils/ErrorText.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

QCoro::Task<> startUp(const StartupOptions &options, const QString &signInPassword)
{
    co_await ApiService::init();
    if (!options.signInEmail.isEmpty())
        co_await options.signIn(signInPassword);
    ThemeProvider::instance()->init();
}

void grabAfter(QQmlApplicationEngine &engine, const StartupOptions &options)
{
    QTimer::singleShot(options.screenshotDelayMs, [&engine, path = options.screenshotPath] {
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        const bool saved = window && window->grabWindow().save(path);
        if (!saved)
            std::fprintf(stderr, "Не удалось сохранить снимок экрана: %s\n", qPrintable(path));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tivola"));
    QCoreApplication::setApplicationName(QStringLiteral("tivola"));
    QCoreApplication::setApplicationVersion(BuildInfo::versionName());
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Тивола"));

    QString error;
    const auto options = StartupOptions::parse(app.arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    options->apply();
    // Read before anything slow happens, so whatever pipes the password in is not kept waiting.
    const QString signInPassword
        = options->signInEmail.isEmpty() ? QString() : StartupOptions::readPasswordLine();

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    try {
        awaitTask(startUp(*options, signInPassword));
    } catch (...) {
        std::fprintf(stderr, "Программа не смогла запуститься: %s\n",
                     qPrintable(ErrorText::ofCurrentException()));
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("initialRoute"), options->initialRoute},
                                 {QStringLiteral("width"), options->windowSize.width()},
                                 {QStringLiteral("height"), options->windowSize.height()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    if (!options->screenshotPath.isEmpty())
        grabAfter(engine, *options);
    if (options->reportFirstFrame) {
        FirstFrameReport::quitAfterFirstFrame(
            qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()), sinceStart);
    }
    return app.exec();
}
