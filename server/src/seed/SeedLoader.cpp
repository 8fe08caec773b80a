/*
 * Loads every seed file and writes what the database lacks, in two phases. First each reader
 * parses and checks its file, throwing SeedError before anything is written. Then, inside one
 * Transaction, settings, courses, quizzes, FAQ, cabinet content, shop items and legal documents
 * are added, demo accounts are created, and forum topics are added once their authors can be
 * looked up by e-mail. Passwords of new accounts are appended to the password file before the
 * commit, and the result reports how many accounts were created.
 */
#include "seed/SeedLoader.h"

#include "accounts/PasswordGenerator.h"
#include "accounts/PasswordHasher.h"
#include "accounts/UserStore.h"
#include "appstatus/AppSettings.h"
#include "db/Database.h"
#include "forum/ForumStore.h"
#include "parent/CabinetStore.h"
#include "seed/CabinetSeed.h"
#include "seed/CourseSeed.h"
#include "seed/DemoPasswordFile.h"
#include "seed/FaqSeed.h"
#include "seed/LegalDocumentSeed.h"
#include "seed/QuizSeed.h"
#include "seed/RewardSeed.h"
#include "seed/SeedError.h"
#include "seed/SeedJson.h"
#include "support/FaqStore.h"

#include <QDir>
#include <QJsonArray>

namespace {

// One entry of accounts.json after checking; role is filled in only once the name has been
// resolved.
struct DemoAccount
{
    QString email;
    Role role = Role::Teen;
    QString displayName;
    bool isSuperAdmin = false;
};

// A missing file gives no accounts; any entry without an e-mail, a name or a known role throws.
QList<DemoAccount> readAccounts(const QDir &directory)
{
    const QString name = QStringLiteral("accounts.json");
    const QJsonDocument document = readSeedJson(directory, name);
    if (document.isNull())
        return {};
    if (!document.isArray())
        throw SeedError(
            QStringLiteral("Файл %1 должен содержать список учётных записей").arg(name));

    QList<DemoAccount> accounts;
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject object = entry.toObject();
        DemoAccount account;
        // The normalized address is used for the emptiness check and later for lookup and
        // creation, so a stored account is found even when the file spells the address
        // differently.
        account.email = normalizeEmail(object.value(QStringLiteral("email")).toString());
        account.displayName = object.value(QStringLiteral("display_name")).toString().trimmed();
        // A missing is_super_admin reads as false.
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
    const QJsonDocument document = readSeedJson(directory, name);
    if (document.isNull())
        return {};
    if (!document.isObject())
        throw SeedError(QStringLiteral("Файл %1 должен содержать JSON-объект").arg(name));
    const QJsonObject settings = document.object();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        // Every key is checked with AppSettings::problemWith before the write phase; the first
        // problem stops the load.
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
    // A missing folder is an error, unlike a missing file inside it.
    if (!directory.exists())
        throw SeedError(
            QStringLiteral("Папка с начальными данными не найдена: %1").arg(seedDirectory));
    const QList<DemoAccount> accounts = readAccounts(directory);
    const QJsonObject settings = readSettings(directory);
    const QList<CourseContent> courses = readCourseSeed(directory);
    const QList<QuizContent> quizzes = readQuizSeed(directory);
    const QList<ShopItem> shopItems = readRewardSeed(directory);
    const QList<LegalDocument> documents = readLegalDocuments(directory);
    const QList<FaqEntry> faq = readFaqSeed(directory);
    const CabinetContent cabinet = readCabinetSeed(directory);
    const QList<SeedForumTopic> forumTopics = readForumTopicSeed(directory);

    // commit is reached only when every step below succeeds; a throw leaves the transaction
    // uncommitted.
    Transaction transaction(database);
    const AppSettings appSettings(database);
    for (auto it = settings.begin(); it != settings.end(); ++it)
        appSettings.setIfMissing(it.key(), it.value());
    addMissingCourses(courses, database);
    addMissingQuizzes(quizzes, database);
    FaqStore(database).addMissing(faq);
    CabinetStore(database).addMissing(cabinet);
    addMissingShopItems(shopItems, database);
    const LegalDocumentStore legalDocuments(database);
    // The list position is passed as the document's place in the shown order.
    for (qsizetype position = 0; position < documents.size(); ++position)
        legalDocuments.publish(documents.at(position), int(position));

    const UserStore users(database);
    QList<DemoCredentials> created;
    for (const DemoAccount &account : accounts) {
        // Existing accounts are skipped, so their passwords are never regenerated or written
        // again.
        if (users.findByEmail(account.email))
            continue;
        const QString password = Passwords::generatePassword();
        // Another instance starting on the same database may have created it meanwhile; its
        // password is then that instance's to write down.
        if (users.create(NewUser{account.email, Passwords::hash(password), account.role,
                                 account.displayName, account.isSuperAdmin})) {
            // Only passwords of accounts this call actually created are recorded.
            created.append(DemoCredentials{account.email, password});
        }
    }
    const ForumStore forum(database);
    for (const SeedForumTopic &topic : forumTopics) {
        // Topics are added after the accounts so that an author seeded in the same run is found;
        // an unknown author stops the load.
        const std::optional<User> author = users.findByEmail(topic.authorEmail);
        if (!author) {
            throw SeedError(QStringLiteral("Файл forum_topics.json: автора «%1» нет среди "
                                           "учётных записей")
                                .arg(topic.authorEmail));
        }
        forum.addSeedPost(topic.key, author->id, topic.title, topic.content);
    }
    // Written before the commit: accounts whose password was lost would be of no use.
    if (!created.isEmpty())
        appendDemoPasswords(passwordFile, created);
    transaction.commit();
    // The count covers only accounts created by this call, so a restart reports 0.
    return SeedOutcome{int(created.size())};
}
