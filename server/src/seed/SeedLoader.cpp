#include "seed/SeedLoader.h"

#include "accounts/PasswordGenerator.h"
#include "accounts/PasswordHasher.h"
#include "accounts/UserStore.h"
#include "appstatus/AppSettings.h"
#include "db/Database.h"
#include "seed/DemoPasswordFile.h"
#include "seed/SeedError.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct DemoAccount
{
    QString email;
    Role role = Role::Teen;
    QString displayName;
    bool isSuperAdmin = false;
};

// The file's JSON, or an invalid document when the file does not exist.
QJsonDocument readJsonFile(const QDir &directory, const QString &name)
{
    QFile file(directory.filePath(name));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        throw SeedError(QStringLiteral("Не удалось прочитать файл %1: %2")
                            .arg(file.fileName(), file.errorString()));
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        throw SeedError(QStringLiteral("Файл %1 содержит некорректный JSON: %2")
                            .arg(file.fileName(), error.errorString()));
    }
    return document;
}

QList<DemoAccount> readAccounts(const QDir &directory)
{
    const QString name = QStringLiteral("accounts.json");
    const QJsonDocument document = readJsonFile(directory, name);
    if (document.isNull())
        return {};
    if (!document.isArray())
        throw SeedError(
            QStringLiteral("Файл %1 должен содержать список учётных записей").arg(name));

    QList<DemoAccount> accounts;
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject object = entry.toObject();
        DemoAccount account;
        account.email = normalizeEmail(object.value(QStringLiteral("email")).toString());
        account.displayName = object.value(QStringLiteral("display_name")).toString().trimmed();
        account.isSuperAdmin = object.value(QStringLiteral("is_super_admin")).toBool();
        const std::optional<Role> role
            = roleFromName(object.value(QStringLiteral("role")).toString());
        if (account.email.isEmpty() || account.displayName.isEmpty() || !role) {
            throw SeedError(QStringLiteral("Файл %1: у записи %2 нет e-mail, имени или допустимой "
                                           "роли")
                                .arg(name)
                                .arg(accounts.size() + 1));
        }
        account.role = *role;
        accounts.append(account);
    }
    return accounts;
}

QJsonObject readSettings(const QDir &directory)
{
    const QString name = QStringLiteral("app_settings.json");
    const QJsonDocument document = readJsonFile(directory, name);
    if (document.isNull())
        return {};
    if (!document.isObject())
        throw SeedError(QStringLiteral("Файл %1 должен содержать JSON-объект").arg(name));
    const QJsonObject settings = document.object();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (const std::optional<QString> problem = AppSettings::problemWith(it.key(), it.value()))
            throw SeedError(QStringLiteral("Файл %1: %2").arg(name, *problem));
    }
    return settings;
}

} // namespace

SeedOutcome loadSeed(const QString &seedDirectory, const Database &database,
                     const QString &passwordFile)
{
    const QDir directory(seedDirectory);
    if (!directory.exists())
        throw SeedError(
            QStringLiteral("Папка с начальными данными не найдена: %1").arg(seedDirectory));
    const QList<DemoAccount> accounts = readAccounts(directory);
    const QJsonObject settings = readSettings(directory);

    Transaction transaction(database);
    const AppSettings appSettings(database);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        appSettings.setIfMissing(it.key(), it.value());

    const UserStore users(database);
    QList<DemoCredentials> created;
    for (const DemoAccount &account : accounts) {
        if (users.findByEmail(account.email))
            continue;
        const QString password = Passwords::generatePassword();
        users.create(NewUser{account.email, Passwords::hash(password), account.role,
                             account.displayName, account.isSuperAdmin});
        created.append(DemoCredentials{account.email, password});
    }
    // Written before the commit: accounts whose password was lost would be of no use.
    if (!created.isEmpty())
        appendDemoPasswords(passwordFile, created);
    transaction.commit();
    return SeedOutcome{int(created.size())};
}
