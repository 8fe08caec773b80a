/*
 * Turns the command line into a StartupOptions value, hands the accepted values to the
 * configuration services, and optionally signs in. The expected order is parse, then apply, then
 * readPasswordLine and signIn when signInEmail is set. The services are configured only in apply,
 * after parse has checked every option. Parsing stops at the first problem it finds and reports it
 * in Russian through *error.
 */
#include "app/StartupOptions.h"

#include "config/ApiConfig.h"
#include "config/CdnConfig.h"
#include "services/AuthService.h"
#include "services/CallOutcome.h"
#include "services/ConnectivityService.h"
#include "storage/AppSettings.h"
#include "utils/Json.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

std::optional<StartupOptions> StartupOptions::parse(const QStringList &arguments, QString *error)
{
    // Every option except report-first-frame takes a value, whose name is given as the third
    // argument.
    QCommandLineParser parser;
    const QCommandLineOption apiOption(QStringLiteral("api-base-url"),
                                       QStringLiteral("Адрес сервера (…/api)"),
                                       QStringLiteral("url"));
    const QCommandLineOption cdnOption(QStringLiteral("cdn-base-url"),
                                       QStringLiteral("Адрес видеофайлов уроков"),
                                       QStringLiteral("url"));
    const QCommandLineOption probeOption(QStringLiteral("connectivity-probe"),
                                         QStringLiteral("Цели проверки сети: host:port;host:port"),
                                         QStringLiteral("targets"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings-file"), QStringLiteral("Файл настроек"), QStringLiteral("path"));
    const QCommandLineOption routeOption(QStringLiteral("route"), QStringLiteral("Первый экран"),
                                         QStringLiteral("name"));
    const QCommandLineOption routePropertiesOption(
        QStringLiteral("route-properties"), QStringLiteral("Свойства первого экрана, объект JSON"),
        QStringLiteral("json"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Сохранить снимок окна и выйти"),
                                              QStringLiteral("png"));
    const QCommandLineOption delayOption(QStringLiteral("screenshot-delay"),
                                         QStringLiteral("Через сколько миллисекунд сделать снимок"),
                                         QStringLiteral("ms"));
    const QCommandLineOption sizeOption(QStringLiteral("window-size"),
                                        QStringLiteral("Размер окна, например 1280x800"),
                                        QStringLiteral("WxH"));
    const QCommandLineOption signInOption(
        QStringLiteral("sign-in"),
        QStringLiteral("Войти под этим e-mail; пароль — одной строкой на стандартном вводе"),
        QStringLiteral("email"));
    const QCommandLineOption firstFrameOption(
        QStringLiteral("report-first-frame"),
        QStringLiteral("Напечатать время до первого кадра и занятую память и выйти"));
    parser.addOptions({apiOption, cdnOption, probeOption, settingsOption, routeOption,
                       routePropertiesOption, sizeOption, screenshotOption, delayOption,
                       signInOption, firstFrameOption});
    // parse() rather than process(), so an unknown option or a missing value comes back as text in
    // *error instead of ending the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }

    StartupOptions options;
    // value() is empty for an option that was not given. An empty string later means the built-in
    // address, targets or settings file is kept.
    options.apiBaseUrl = parser.value(apiOption);
    options.cdnBaseUrl = parser.value(cdnOption);
    options.connectivityProbes = parser.value(probeOption);
    options.settingsFile = parser.value(settingsOption);
    options.screenshotPath = parser.value(screenshotOption);
    options.reportFirstFrame = parser.isSet(firstFrameOption);
    // Trimmed so that a value of only spaces counts as empty and is rejected below, rather than
    // being used as an e-mail.
    options.signInEmail = parser.value(signInOption).trimmed();
    if (parser.isSet(signInOption) && options.signInEmail.isEmpty()) {
        *error = QStringLiteral("Для входа укажите e-mail: --sign-in EMAIL");
        return std::nullopt;
    }
    // Overwritten only when given, so otherwise the first screen stays the header's default.
    if (parser.isSet(routeOption))
        options.initialRoute = parser.value(routeOption);
    if (parser.isSet(routePropertiesOption)) {
        // An accepted object becomes a QVariantMap for the first screen; for example, {"courseId":
        // 1} gives the key courseId with the value 1.
        const std::optional<QJsonObject> properties
            = Json::parseObject(parser.value(routePropertiesOption));
        if (!properties) {
            *error = QStringLiteral("Свойства экрана указываются объектом JSON, например "
                                    "{\"courseId\": 1}");
            return std::nullopt;
        }
        options.initialRouteProperties = properties->toVariantMap();
    }
    if (parser.isSet(delayOption)) {
        bool ok = false;
        // toInt sets ok to false for text such as "4s". A negative count such as "-5" parses but
        // is refused, so only zero or more milliseconds pass.
        options.screenshotDelayMs = parser.value(delayOption).toInt(&ok);
        if (!ok || options.screenshotDelayMs < 0) {
            *error = QStringLiteral("Задержка снимка должна быть целым числом миллисекунд");
            return std::nullopt;
        }
    }
    if (parser.isSet(sizeOption)) {
        // "1280x800" splits into two parts and gives QSize(1280, 800). "1280" gives one part,
        // leaves both flags false and is refused. "150x800" is also refused, because either side
        // falling below 200 pixels fails.
        const QStringList parts = parser.value(sizeOption).split(QLatin1Char('x'));
        bool widthOk = false;
        bool heightOk = false;
        if (parts.size() == 2)
            options.windowSize = QSize(parts.at(0).toInt(&widthOk), parts.at(1).toInt(&heightOk));
        if (!widthOk || !heightOk || options.windowSize.width() < 200
            || options.windowSize.height() < 200) {
            *error = QStringLiteral("Размер окна указывается как ШИРИНАxВЫСОТА, например 1280x800");
            return std::nullopt;
        }
    }
    // Both addresses go through the same ApiConfig check. An empty value skips the check, because
    // apply then keeps the built-in address.
    if (!options.apiBaseUrl.isEmpty() && !ApiConfig::isAcceptable(options.apiBaseUrl)) {
        *error
            = QStringLiteral(
                  "Адрес сервера должен начинаться с https:// (http:// допустим только для этого "
                  "компьютера): %1")
                  .arg(options.apiBaseUrl);
        return std::nullopt;
    }
    if (!options.cdnBaseUrl.isEmpty() && !ApiConfig::isAcceptable(options.cdnBaseUrl)) {
        *error = QStringLiteral(
                     "Адрес видеофайлов должен начинаться с https:// (http:// допустим только для "
                     "этого компьютера): %1")
                     .arg(options.cdnBaseUrl);
        return std::nullopt;
    }
    // The parsed targets serve here only to validate the text and are then discarded; apply parses
    // the same string again.
    QList<ConnectivityService::Target> targets;
    if (!options.connectivityProbes.isEmpty()
        && !ConnectivityService::parseTargets(options.connectivityProbes, &targets)) {
        *error = QStringLiteral("Цели проверки сети указываются как host:port;host:port");
        return std::nullopt;
    }
    return options;
}

void StartupOptions::apply() const
{
    // Each override is skipped for an empty value, so only what the command line named replaces
    // the built-in configuration.
    if (!apiBaseUrl.isEmpty())
        ApiConfig::setBaseUrl(apiBaseUrl);
    if (!cdnBaseUrl.isEmpty())
        CdnConfig::setBaseUrl(cdnBaseUrl);
    QList<ConnectivityService::Target> targets;
    // The probe targets are replaced only when parseTargets accepts the string, which parse has
    // already checked whenever it was not empty.
    if (ConnectivityService::parseTargets(connectivityProbes, &targets))
        ConnectivityService::setTargets(targets);
    if (!settingsFile.isEmpty())
        AppSettings::useFile(settingsFile);
}

// Reads one line only, so the password ends at the first line break. A trailing carriage return
// from a CRLF line is chopped so that it does not become part of the password.
QString StartupOptions::readPasswordLine()
{
    QTextStream input(stdin);
    QString line = input.readLine();
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

QCoro::Task<> StartupOptions::signIn(const QString &password) const
{
    // outcomeOf turns the login into a result carrying succeeded and a failure text. A failure is
    // only printed, never thrown or returned, so start-up goes on signed out.
    const auto signedIn = co_await outcomeOf(AuthService::login(signInEmail, password),
                                             QStringLiteral("сервер не отвечает"));
    if (!signedIn.succeeded)
        std::fprintf(stderr, "Не удалось войти как %s: %s. Программа продолжит работу без входа.\n",
                     qPrintable(signInEmail), qPrintable(signedIn.failure));
}
