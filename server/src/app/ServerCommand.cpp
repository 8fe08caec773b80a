/*
 * Starts the server. parseServerOptions turns the arguments into one ServerOptions, working out
 * the database address and the state folder, and from that folder the default media and outbox
 * folders. runServer then raises the open-file limit, creates those folders, opens the database,
 * loads seed data when asked, builds the Backend and runs the Qt event loop. Every failure before
 * the loop becomes a Russian message passed to commandFailure, whose result is the exit code.
 */
#include "app/ServerCommand.h"

#include "app/Backend.h"
#include "app/FileLimits.h"
#include "app/MailOptions.h"
#include "common/CommandOptions.h"
#include "common/Console.h"
#include "common/OperatorCommand.h"
#include "db/Database.h"
#include "db/DatabaseAddress.h"
#include "db/DatabaseError.h"
#include "seed/SeedError.h"
#include "seed/SeedLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <limits>
#include <memory>

namespace {

struct ServerOptions
{
    QString databaseAddress; // a file path made absolute, or a postgresql:// address
    // Where the server keeps the files it writes itself (the demo passwords, by default the
    // media): beside an SQLite file; for PostgreSQL the state directory systemd gives the
    // service, else the user's data folder.
    QString stateDirectory;
    QHostAddress address;
    quint16 port = 8080;
    QString seedDirectory;
    BackendSettings backend;
};

std::optional<ServerOptions> parseServerOptions(const QStringList &arguments, QString *error)
{
    const std::optional<CommandOptions> options
        = CommandOptions::parse(arguments,
                                QList<KnownOption>{{QStringLiteral("db")},
                                                   {QStringLiteral("listen")},
                                                   {QStringLiteral("port")},
                                                   {QStringLiteral("media")},
                                                   {QStringLiteral("seed")},
                                                   {QStringLiteral("session-ttl-hours")},
                                                   {QStringLiteral("idle-timeout-ms")},
                                                   {QStringLiteral("max-connections")},
                                                   {QStringLiteral("trusted-proxy")},
                                                   {QStringLiteral("public-url")},
                                                   {QStringLiteral("forum-report-threshold")}}
                                    + mailOptionNames(),
                                error);
    if (!options)
        return std::nullopt;

    constexpr qint64 intMax = std::numeric_limits<int>::max();
    // All five numbers are read before the single check, each with a default and a lower and upper
    // bound: the port may be 0 to let the system pick, and the session lifetime runs up to 87600
    // hours, ten years.
    const auto port = options->integer(QStringLiteral("port"), 8080, 0, 65535, error);
    const auto ttlHours
        = options->integer(QStringLiteral("session-ttl-hours"), 720, 1, 24 * 365 * 10, error);
    const auto idleMs
        = options->integer(QStringLiteral("idle-timeout-ms"), 15000, 1, intMax, error);
    const auto maxConnections
        = options->integer(QStringLiteral("max-connections"), 1000, 1, intMax, error);
    const auto reportThreshold
        = options->integer(QStringLiteral("forum-report-threshold"),
                           ForumRules::defaultReportThreshold, 1, 1000, error);
    if (!port || !ttlHours || !idleMs || !maxConnections || !reportThreshold)
        return std::nullopt;

    ServerOptions server;
    // Without --listen the server accepts only local IPv4 connections.
    const QString address = options->value(QStringLiteral("listen"), QStringLiteral("127.0.0.1"));
    if (!server.address.setAddress(address)) {
        *error = QStringLiteral("Некорректный адрес для «--listen»: «%1»").arg(address);
        return std::nullopt;
    }
    server.port = quint16(*port);
    const QString proxies = options->value(QStringLiteral("trusted-proxy"));
    for (const QString &proxy : proxies.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QHostAddress trusted;
        if (!trusted.setAddress(proxy.trimmed())) {
            *error = QStringLiteral("Некорректный адрес для «--trusted-proxy»: «%1»").arg(proxy);
            return std::nullopt;
        }
        server.backend.trustedProxies.append(trusted);
    }
    const QString defaultDatabase
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/tivola.sqlite");
    // A DatabaseError thrown while the address is parsed becomes the error text.
    try {
        const DatabaseAddress database
            = DatabaseAddress::parse(options->value(QStringLiteral("db"), defaultDatabase));
        // An SQLite file is made absolute and its folder becomes the state folder, so the demo
        // passwords and the default media folder sit beside it.
        if (database.isFile()) {
            const QFileInfo file(database.filePath());
            server.databaseAddress = file.absoluteFilePath();
            server.stateDirectory = file.absolutePath();
        } else {
            // Reached only when --db was given, since the default is a file path; the option's raw
            // value is kept as the address.
            server.databaseAddress = options->value(QStringLiteral("db"));
            // STATE_DIRECTORY is what systemd sets for a service's state directory; without it,
            // the user's data folder is used.
            server.stateDirectory = qEnvironmentVariable(
                "STATE_DIRECTORY",
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        }
    } catch (const DatabaseError &failure) {
        *error = QString::fromUtf8(failure.what());
        return std::nullopt;
    }
    server.seedDirectory = options->value(QStringLiteral("seed"));
    server.backend.sessionLifetime = std::chrono::hours(*ttlHours);
    server.backend.forumReportThreshold = int(*reportThreshold);
    server.backend.connections.idleTimeout = std::chrono::milliseconds(*idleMs);
    server.backend.connections.maxConnections = int(*maxConnections);
    // Media and the outbox default to subfolders of the state folder, so they are read only after
    // the state folder is chosen.
    server.backend.mediaDirectory = QDir::cleanPath(options->value(
        QStringLiteral("media"), QDir(server.stateDirectory).filePath(QStringLiteral("media"))));
    const std::optional<MailSettings> mail
        = readMailOptions(*options, server.stateDirectory, error);
    if (!mail)
        return std::nullopt;
    server.backend.mail = *mail;
    const QUrl publicUrl(options->value(QStringLiteral("public-url")), QUrl::StrictMode);
    // An empty --public-url is allowed and leaves Backend to build links from the listening
    // address; any other value needs a host and the http or https scheme.
    if (!publicUrl.isEmpty()
        && (!publicUrl.isValid() || publicUrl.host().isEmpty()
            || (publicUrl.scheme() != QLatin1String("https")
                && publicUrl.scheme() != QLatin1String("http")))) {
        *error = QStringLiteral("«--public-url» должен иметь вид https://host");
        return std::nullopt;
    }
    server.backend.publicUrl = publicUrl.toString(QUrl::StripTrailingSlash);
    return server;
}

// The same bracketing as Backend::publicUrl, used here only for the startup line.
QString urlHost(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(address.toString())
        : address.toString();
}

} // namespace

int runServer(QCoreApplication &application, const QStringList &arguments)
{
    QString error;
    const std::optional<ServerOptions> options = parseServerOptions(arguments, &error);
    if (!options)
        return commandFailure(error);

    // Raised before any connection is accepted; a failure here does not stop the start.
    raiseOpenFileLimit();

    // Both folders are created up front, parents included; for SQLite the state folder is the
    // database file's folder, so it exists before the database is opened.
    if (!QDir().mkpath(options->stateDirectory)) {
        return commandFailure(QStringLiteral("Не удалось создать папку для данных сервера: %1")
                                  .arg(options->stateDirectory));
    }
    if (!QDir().mkpath(options->backend.mediaDirectory)) {
        return commandFailure(QStringLiteral("Не удалось создать папку для видеофайлов: %1")
                                  .arg(options->backend.mediaDirectory));
    }

    // Declared before backend, so it is destroyed after it: the Backend works on this connection
    // for its whole life.
    std::unique_ptr<Database> db;
    try {
        db = std::make_unique<Database>(options->databaseAddress);
    } catch (const DatabaseError &failure) {
        return commandFailure(
            QStringLiteral("Не удалось открыть базу данных %1: %2")
                .arg(options->databaseAddress, QString::fromUtf8(failure.what())));
    }

    if (!options->seedDirectory.isEmpty()) {
        const QString passwordFile
            = QDir(options->stateDirectory).filePath(QStringLiteral("demo-passwords.txt"));
        try {
            // Passwords of accounts the seed creates go to demo-passwords.txt in the state folder,
            // and the line is printed only when at least one account was created.
            if (loadSeed(options->seedDirectory, *db, passwordFile).createdAccounts > 0) {
                printLine(QStringLiteral("Пароли новых демо-учётных записей записаны в файл %1")
                              .arg(passwordFile));
            }
        } catch (const SeedError &failure) {
            // A SeedError carries its own message; any other exception is wrapped in a generic
            // loading message.
            return commandFailure(failure.message());
        } catch (const std::exception &failure) {
            return commandFailure(QStringLiteral("Не удалось загрузить начальные данные: %1")
                                      .arg(QString::fromUtf8(failure.what())));
        }
    }

    // Built on the stack, so it lives for as long as the event loop below runs.
    Backend backend(*db, options->backend);
    if (!backend.listen(options->address, options->port)) {
        return commandFailure(QStringLiteral("Не удалось начать приём соединений на %1:%2: %3")
                                  .arg(options->address.toString())
                                  .arg(options->port)
                                  .arg(backend.errorString()));
    }
    // backend.port() is printed rather than the requested port, so --port 0 shows the port
    // actually chosen.
    printLine(QStringLiteral("Listening on http://%1:%2")
                  .arg(urlHost(options->address))
                  .arg(backend.port()));
    // Without a relay, mail is written to the outbox folder, and the operator is told where.
    if (!options->backend.mail.smtp) {
        printLine(QStringLiteral("Письма сохраняются в папку %1")
                      .arg(options->backend.mail.outboxDirectory));
    }
    // Runs until the application quits; the loop's exit code is the command's.
    return application.exec();
}
