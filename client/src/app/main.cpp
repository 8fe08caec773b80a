#include "app/DeferredStart.h"
#include "app/FirstFrameReport.h"
#include "app/Routes.h"
#include "app/StartupOptions.h"
#include "app/ThemeProvider.h"
#include "app/theme/Theme.h"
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

void failedToStart()
{
    std::fprintf(stderr, "Программа не смогла запуститься: %s\n",
                 qPrintable(ErrorText::ofCurrentException()));
}

// The stored session: the splash waits for it before it asks the server anything.
QCoro::Task<> readSession()
{
    try {
        co_await ApiService::init();
    } catch (...) {
        failedToStart();
        QCoreApplication::exit(1);
    }
}

QCoro::Task<> signIn(const StartupOptions &options, const QString &password)
{
    co_await ApiService::init();
    co_await options.signIn(password);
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

// Qt Quick packs small images into one texture as large as the window (8 MiB at 1280×800),
// which software rendering keeps in the process's own memory. The program's few small images
// fill a fraction of 512×512; larger ones get textures of their own. A size set in the
// environment still wins.
void limitTextureAtlas()
{
    for (const char *variable : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(variable))
            qputenv(variable, "512");
    }
}

// Lesson videos are H.264 and AAC in MP4, which the ffmpeg backend decodes on every platform
// with what Qt Multimedia ships; other backends depend on codec packages the machine may lack.
// A backend set in the environment still wins.
void chooseMediaBackend()
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    limitTextureAtlas();
    chooseMediaBackend();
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

    // Only the splash waits for the stored session itself; any other first screen, or one
    // shown signed in, may ask the server at once and gets its session before the window.
    const bool sessionAfterFirstFrame
        = options->initialRoute == Routes::partnerSplash && options->signInEmail.isEmpty();
    if (!sessionAfterFirstFrame) {
        try {
            awaitTask(options->signInEmail.isEmpty() ? ApiService::init()
                                                     : signIn(*options, signInPassword));
        } catch (...) {
            failedToStart();
            return 1;
        }
    }
    ThemeProvider::instance()->init();
    Theme::prepare(ThemeProvider::instance()->activeTheme());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties(
        {{QStringLiteral("initialRoute"), options->initialRoute},
         {QStringLiteral("initialRouteProperties"), options->initialRouteProperties},
         {QStringLiteral("width"), options->windowSize.width()},
         {QStringLiteral("height"), options->windowSize.height()}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!options->screenshotPath.isEmpty())
        grabAfter(engine, *options);
    if (options->reportFirstFrame)
        FirstFrameReport::quitAfterFirstFrame(window, sinceStart);
    if (sessionAfterFirstFrame) {
        DeferredStart::instance()->defer(readSession);
        DeferredStart::instance()->beginAfterFirstFrame(window);
    }
    return app.exec();
}
