// The points shop, the profile and the dashboard over HTTP against the real backend: the balance
// summed from every area's grants less purchases, buying once and never beyond the balance (also
// side by side), wearing badges, the levels XP gives, renaming, the dashboard's quests, the final
// removal of an account, and the shop's seed.

#include "HttpClient.h"
#include "TestBackend.h"

#include "accounts/AccountRemoval.h"
#include "rewards/DashboardEndpoints.h"
#include "rewards/Points.h"
#include "seed/CourseSeed.h"
#include "seed/QuizSeed.h"
#include "seed/RewardSeed.h"
#include "seed/SeedError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These users are added directly through the backend, not through sign-up, so the .ru rule of
// registration does not apply to them.
const QString teenEmail = QStringLiteral("teen@x.example");
const QString teenPassword = QStringLiteral("верный-пароль");

// Parses a JSON literal. Text that is invalid or not an object gives an empty QJsonObject, which
// would then fail the comparison.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

QByteArray body(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Returns the first column of the first row as an integer, or -1 when the query gives no row.
qint64 number(Database &database, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = database.run(sql, values);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// A backend with the repository's course, quizzes and a small shop; a teen with a password, a
// parent and a social worker signed in.
class Shop
{
public:
    // The client takes the backend's port, so backend must be declared before client. Members are
    // built in declaration order, not in the order of this list.
    Shop()
        : client(backend.port())
    {
        const QDir seed(QStringLiteral(TIVOLA_SEED_DIR));
        addMissingCourses(readCourseSeed(seed), backend.database());
        addMissingQuizzes(readQuizSeed(seed), backend.database());
        // The shop gets three items: two cost 10 and one costs 20. A teen who finishes one lesson
        // (10 points) can afford exactly one of the cheap ones.
        addMissingShopItems(
            {
                {0, QStringLiteral("theme_ocean"), QStringLiteral("theme"),
                 QStringLiteral("Морская"), QString(), 10},
                {0, QStringLiteral("badge_guardian"), QStringLiteral("badge"),
                 QStringLiteral("Страж сети"), QString(), 10},
                {0, QStringLiteral("avatar_fox"), QStringLiteral("avatar"), QStringLiteral("Лис"),
                 QString(), 20},
            },
            backend.database());
        // The teen is given a real password so that signing in and deleting the account can be
        // tested. Parent and worker get only a session.
        teenId = backend.addUser(teenEmail, Role::Teen, teenPassword);
        teen = HttpClient::bearer(backend.openSession(teenId));
        parent = backend.signedIn(QStringLiteral("parent@x.example"), Role::Parent);
        worker = backend.signedIn(QStringLiteral("worker@x.example"), Role::SocialWorker);
    }

    // Returns -1 for a key that is not in the shop.
    qint64 itemId(const char *key)
    {
        return number(backend.database(),
                      QStringLiteral("SELECT id FROM shop_items WHERE item_key = ?"),
                      {QString::fromLatin1(key)});
    }

    // Completes the teen's first lesson, a step worth 10 points and 20 XP.
    void completeFirstLesson()
    {
        // The lesson is found by its content key in the seeded course.
        const qint64 lesson = number(backend.database(),
                                     QStringLiteral("SELECT id FROM lessons WHERE content_key = ?"),
                                     {QStringLiteral("teen-01-1")});
        QCOMPARE(
            client.send("POST", QStringLiteral("/api/lessons/%1/complete").arg(lesson), "{}", teen)
                .status,
            200);
    }

    // Inserts a quiz reward row straight into the database, for quiz 1 and with the given points,
    // so the balance grows without taking a quiz.
    void grantQuizPoints(int points)
    {
        backend.database().run(QStringLiteral("INSERT INTO quiz_rewards (user_id, quiz_id, score, "
                                              "total, points_earned, rewarded_at) "
                                              "VALUES (?, 1, 3, 3, ?, '2026-01-01T00:00:00Z')"),
                               {teenId, points});
    }

    HttpResult buy(const char *key, const QByteArray &who)
    {
        return client.send("POST", QStringLiteral("/api/rewards/%1/buy").arg(itemId(key)), "{}",
                           who);
    }

    // Returns the teen's balance as /api/rewards reports it.
    qint64 points()
    {
        return client.get(QStringLiteral("/api/rewards"), teen)
            .json()
            .value(QStringLiteral("user_points"))
            .toInteger();
    }

    TestBackend backend;
    HttpClient client;
    qint64 teenId = 0;
    QByteArray teen;
    QByteArray parent;
    QByteArray worker;
};

} // namespace

class RewardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fit 100 XP per level with a cap at level 100. For example, 9899 XP gives level 99
    // with 99 in the level, 9900 gives level 100 with 0, and 25050 stays at level 100 with 0, not
    // 50.
    void levelsFollowExperience_data()
    {
        QTest::addColumn<qint64>("xp");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("xpInLevel");
        QTest::newRow("none") << qint64(0) << 1 << 0;
        QTest::newRow("one short of level 2") << qint64(99) << 1 << 99;
        QTest::newRow("level 2") << qint64(100) << 2 << 0;
        QTest::newRow("one short of the last") << qint64(9899) << 99 << 99;
        QTest::newRow("the last level") << qint64(9900) << 100 << 0;
        QTest::newRow("far past it") << qint64(25050) << 100 << 0;
    }

    void levelsFollowExperience()
    {
        QFETCH(qint64, xp);
        // The first argument is held at 0, so only the XP decides the standing.
        const Points::Standing standing = Points::standingFor(0, xp);
        QTEST(standing.level, "level");
        QTEST(standing.xpInLevel, "xpInLevel");
    }

    void balanceIsEveryGrantLessPurchases()
    {
        Shop shop;
        QCOMPARE(shop.points(), 0);
        // One lesson gives 10 points and the quiz grant 15, so the balance is 25. Buying the
        // 10-point theme leaves 15.
        shop.completeFirstLesson();
        shop.grantQuizPoints(15);
        QCOMPARE(shop.points(), 25);

        const HttpResult bought = shop.buy("theme_ocean", shop.teen);
        QCOMPARE(bought.status, 200);
        QCOMPARE(bought.json().value(QStringLiteral("user_points")).toInteger(), 15);
        QCOMPARE(bought.json().value(QStringLiteral("category")).toString(),
                 QStringLiteral("theme"));
        QCOMPARE(shop.points(), 15);

        // A price changed later does not change what was spent.
        shop.backend.database().run(QStringLiteral("UPDATE shop_items SET cost = 99"));
        QCOMPARE(shop.points(), 15);

        // The lesson's 20 XP leave the teen at level 1 with 20 XP in that level.
        const HttpResult levels = shop.client.get(QStringLiteral("/api/teen/levels"), shop.teen);
        QCOMPARE(levels.status, 200);
        QCOMPARE(levels.json().value(QStringLiteral("current")).toObject(),
                 json(R"({"level": 1, "max_level": 100, "xp": 20, "xp_in_level": 20,
                          "xp_to_next": 100})"));
    }

    // Before each row the teen has bought theme_ocean with the lesson's 10 points, so the balance
    // is 0. An empty message means only the status is checked.
    void purchasesAreRefused_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("already owned")
            << "teen"
            << "theme_ocean" << 422 << QStringLiteral("Эта награда уже куплена");
        QTest::newRow("too dear") << "teen"
                                  << "avatar_fox" << 422
                                  << QStringLiteral("Недостаточно баллов: нужно 20, у тебя 0");
        QTest::newRow("no such item")
            << "teen"
            << "/api/rewards/999999/buy" << 404 << QStringLiteral("Награда не найдена");
        QTest::newRow("not a number")
            << "teen"
            << "/api/rewards/abc/buy" << 422 << QStringLiteral("Некорректный номер награды");
        QTest::newRow("a parent") << "parent"
                                  << "badge_guardian" << 403 << QString();
        QTest::newRow("staff") << "worker"
                               << "badge_guardian" << 403 << QString();
    }

    void purchasesAreRefused()
    {
        QFETCH(QString, who);
        QFETCH(QString, path);
        Shop shop;
        shop.completeFirstLesson();
        QCOMPARE(shop.buy("theme_ocean", shop.teen).status, 200);

        // Picks the bearer header of the role named in the row.
        const QByteArray token = who == QLatin1String("teen") ? shop.teen
            : who == QLatin1String("parent")                  ? shop.parent
                                                              : shop.worker;
        // A path that starts with '/' is posted as it is, so ids that are unknown or not numbers
        // can be tried. Otherwise the row names an item key.
        const QString target = path.startsWith(QLatin1Char('/'))
            ? path
            : QStringLiteral("/api/rewards/%1/buy").arg(shop.itemId(qPrintable(path)));
        const HttpResult answer = shop.client.send("POST", target, "{}", token);
        QFETCH(QString, message);
        QTEST(answer.status, "status");
        if (!message.isEmpty())
            QCOMPARE(answer.message(), message);
        // No refusal changes the balance.
        QCOMPARE(shop.points(), 0);
    }

    // Ten points, two items of ten bought at the same moment: one of them, never both.
    void purchasesSideBySideSpendThePointsOnce()
    {
        Shop shop;
        shop.completeFirstLesson();
        // start only issues the request, so all four purchases, two for each 10-point item, are in
        // flight at the same time before any answer is read.
        QList<QNetworkReply *> replies;
        for (const char *key : {"theme_ocean", "badge_guardian", "theme_ocean", "badge_guardian"})
            replies.append(shop.client.start(
                "POST", QStringLiteral("/api/rewards/%1/buy").arg(shop.itemId(key)), "{}",
                shop.teen));
        int bought = 0;
        for (QNetworkReply *reply : replies)
            bought += HttpClient::awaitReply(reply).status == 200 ? 1 : 0;
        // Exactly one purchase succeeds, and the balance ends at 0, not below it.
        QCOMPARE(bought, 1);
        QCOMPARE(shop.points(), 0);
    }

    void aBoughtBadgeIsWornAndTakenOff()
    {
        Shop shop;
        const auto wear = [&shop](const char *key) {
            return shop.client.send("POST", QStringLiteral("/api/profile/badge"),
                                    body({{QStringLiteral("badge_id"), QString::fromLatin1(key)}}),
                                    shop.teen);
        };
        // A badge can be worn only once it has been bought.
        HttpResult answer = wear("badge_guardian");
        QCOMPARE(answer.status, 422);
        QCOMPARE(answer.message(), QStringLiteral("Этот значок ещё не куплен"));

        shop.completeFirstLesson();
        QCOMPARE(shop.buy("badge_guardian", shop.teen).status, 200);
        answer = wear("badge_guardian");
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json().value(QStringLiteral("equipped_badge")).toString(),
                 QStringLiteral("badge_guardian"));
        const QJsonObject user = answer.json().value(QStringLiteral("user")).toObject();
        QCOMPARE(user.value(QStringLiteral("equipped_badge")).toString(),
                 QStringLiteral("badge_guardian"));
        QCOMPARE(user.value(QStringLiteral("email")).toString(), teenEmail);
        // The answer carries the whole user, including the 20 XP from the lesson.
        QCOMPARE(user.value(QStringLiteral("xp")).toInteger(), 20);

        const QJsonObject badges
            = shop.client.get(QStringLiteral("/api/profile/badges"), shop.teen).json();
        QCOMPARE(badges.value(QStringLiteral("equipped_badge")).toString(),
                 QStringLiteral("badge_guardian"));
        QCOMPARE(badges.value(QStringLiteral("badges")).toArray().size(), 1);

        // An empty badge_id takes the badge off. A body with no badge_id at all is refused with
        // 422.
        QCOMPARE(wear("").json().value(QStringLiteral("equipped_badge")).toString(), QString());
        QCOMPARE(
            shop.client.send("POST", QStringLiteral("/api/profile/badge"), "{}", shop.teen).status,
            422);
    }

    void aBoughtAvatarIsShown()
    {
        Shop shop;
        shop.completeFirstLesson();
        // 10 points from the lesson plus 15 from the quiz make 25. The 20-point fox leaves 5, and
        // the dashboard gives the item key as avatar_url.
        shop.grantQuizPoints(15);
        QCOMPARE(shop.buy("avatar_fox", shop.teen).status, 200);
        const QJsonObject avatars
            = shop.client.get(QStringLiteral("/api/profile/avatars"), shop.teen).json();
        QCOMPARE(avatars.value(QStringLiteral("avatars")).toArray().size(), 1);
        const QJsonObject user = shop.client.get(QStringLiteral("/api/dashboard"), shop.teen)
                                     .json()
                                     .value(QStringLiteral("user"))
                                     .toObject();
        QCOMPARE(user.value(QStringLiteral("avatar_url")).toString(), QStringLiteral("avatar_fox"));
        QCOMPARE(user.value(QStringLiteral("points")).toInteger(), 5);
        // A parent has a profile too, with nothing in it.
        QCOMPARE(shop.client.get(QStringLiteral("/api/profile/avatars"), shop.parent)
                     .json()
                     .value(QStringLiteral("avatars")),
                 QJsonValue(QJsonArray()));
    }

    // Each row gives the JSON name value, the expected status and the stored name when it is
    // accepted.
    void renaming_data()
    {
        QTest::addColumn<QJsonValue>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("stored");
        // Outer blanks are trimmed, and the run of spaces and tab inside collapses to one space.
        QTest::newRow("blanks collapse") << QJsonValue(QStringLiteral("  Анна \t Петрова  ")) << 200
                                         << QStringLiteral("Анна Петрова");
        // After trimming only one letter is left, which is refused.
        QTest::newRow("one letter") << QJsonValue(QStringLiteral(" А ")) << 422 << QString();
        QTest::newRow("too long") << QJsonValue(QString(121, QLatin1Char('a'))) << 422 << QString();
        QTest::newRow("not text") << QJsonValue(42) << 422 << QString();
        // U+200E, the left-to-right mark, is refused.
        QTest::newRow("a control character")
            << QJsonValue(QStringLiteral("Анна\u200EПетрова")) << 422 << QString();
    }

    void renaming()
    {
        QFETCH(QJsonValue, name);
        QFETCH(QString, stored);
        Shop shop;
        const HttpResult answer
            = shop.client.send("PUT", QStringLiteral("/api/profile/display-name"),
                               body({{QStringLiteral("display_name"), name}}), shop.teen);
        QTEST(answer.status, "status");
        // The name is read back through /api/auth/me in both cases, so a refused rename is shown
        // to have changed nothing.
        const QString now = shop.client.get(QStringLiteral("/api/auth/me"), shop.teen)
                                .json()
                                .value(QStringLiteral("user"))
                                .toObject()
                                .value(QStringLiteral("display_name"))
                                .toString();
        if (answer.status == 200) {
            QCOMPARE(answer.json()
                         .value(QStringLiteral("user"))
                         .toObject()
                         .value(QStringLiteral("display_name"))
                         .toString(),
                     stored);
            QCOMPARE(now, stored);
        } else {
            QVERIFY(!answer.message().isEmpty());
            // This is the name the teen already had before the rename; a refusal must leave it as
            // it was.
            QCOMPARE(now, QStringLiteral("Тестовый Пользователь"));
        }
    }

    void dashboardListsTheLessonsAheadAsQuests()
    {
        Shop shop;
        shop.completeFirstLesson();
        const HttpResult answer = shop.client.get(QStringLiteral("/api/dashboard"), shop.teen);
        QCOMPARE(answer.status, 200);
        const QJsonObject dashboard = answer.json();
        const int total = int(dashboard.value(QStringLiteral("total_lessons")).toInteger());
        // There are more lessons than the display limit plus one, so the quest list is cut.
        // progress_percent uses integer division: with 30 lessons it would be 100 / 30 = 3.
        QVERIFY(total > DashboardEndpoints::questsDisplayLimit + 1);
        QCOMPARE(dashboard.value(QStringLiteral("completed_lessons")).toInteger(), 1);
        QCOMPARE(dashboard.value(QStringLiteral("progress_percent")).toInteger(), 100 / total);
        // Every lesson not yet done counts as an active quest, but the list holds at most 20.
        QCOMPARE(dashboard.value(QStringLiteral("active_quests_count")).toInteger(), total - 1);
        QCOMPARE(dashboard.value(QStringLiteral("quests_display_limit")).toInteger(), 20);
        QCOMPARE(dashboard.value(QStringLiteral("unread_notifications")).toInteger(), 0);
        const QJsonArray quests = dashboard.value(QStringLiteral("active_quests")).toArray();
        QCOMPARE(quests.size(), 20);
        // The second lesson of theme 1 is open now; the third waits for it, with the reason.
        const QJsonObject next = quests.at(0).toObject();
        QCOMPARE(next.value(QStringLiteral("is_unlocked")), QJsonValue(true));
        QVERIFY(!next.contains(QStringLiteral("unlock_message")));
        QVERIFY(next.value(QStringLiteral("course_id")).isDouble());
        QCOMPARE(next.value(QStringLiteral("points_reward")).toInteger(), 10);
        const QJsonObject after = quests.at(1).toObject();
        QCOMPARE(after.value(QStringLiteral("is_unlocked")), QJsonValue(false));
        QVERIFY(after.value(QStringLiteral("unlock_message"))
                    .toString()
                    .startsWith(QStringLiteral("Сначала заверши предыдущий шаг")));
        // Staff follow no programme.
        const QJsonObject staff
            = shop.client.get(QStringLiteral("/api/dashboard"), shop.worker).json();
        // A social worker's dashboard has an empty quest list.
        QCOMPARE(staff.value(QStringLiteral("active_quests")), QJsonValue(QJsonArray()));
    }

    void deletingTheAccount_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong password") << QStringLiteral("не тот") << 403;
        QTest::newRow("no password") << QString() << 422;
        QTest::newRow("the password") << teenPassword << 200;
    }

    void deletingTheAccount()
    {
        QFETCH(QString, password);
        QFETCH(int, status);
        Shop shop;
        shop.completeFirstLesson();
        QCOMPARE(shop.buy("badge_guardian", shop.teen).status, 200);
        // Signing in here writes a sign-in audit row with the teen's address, which the check
        // below expects to be gone only after a successful delete.
        QCOMPARE(shop.client.login(teenEmail, teenPassword).status, 200);

        const HttpResult answer
            = shop.client.send("DELETE", QStringLiteral("/api/profile/account"),
                               body({{QStringLiteral("password"), password}}), shop.teen);
        // A wrong password gives 403 and a missing one 422. Only the right password deletes the
        // account.
        QCOMPARE(answer.status, status);
        const bool deleted = status == 200;
        Database &database = shop.backend.database();
        // The sign-in audit keeps its count, not the address (checked before the sign-in below,
        // which is audited afresh).
        QCOMPARE(number(database, QStringLiteral("SELECT COUNT(*) FROM auth_audit WHERE email = ?"),
                        {teenEmail})
                     > 0,
                 !deleted);
        // After a delete the open session is dead and the password no longer signs in. After a
        // refusal both still work.
        QCOMPARE(shop.client.get(QStringLiteral("/api/auth/me"), shop.teen).status,
                 deleted ? 401 : 200);
        QCOMPARE(shop.client.login(teenEmail, teenPassword).status, deleted ? 401 : 200);
        // Each of these tables has a row for the teen from the lesson, the purchase or the
        // sessions. A delete removes them, and a refusal keeps them.
        for (const char *table : {"lesson_progress", "shop_purchases", "sessions"}) {
            QCOMPARE(number(database,
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE user_id = ?")
                                .arg(QLatin1StringView(table)),
                            {shop.teenId})
                         > 0,
                     !deleted);
        }
    }

    void staffDeleteNoAccountOfTheirOwn()
    {
        Shop shop;
        // Staff cannot delete their own account this way: 403 whatever the password.
        const HttpResult answer = shop.client.send("DELETE", QStringLiteral("/api/profile/account"),
                                                   R"({"password": "x"})", shop.worker);
        QCOMPARE(answer.status, 403);
    }

    void removalAnonymisesTheForumInItsTransaction()
    {
        Shop shop;
        qint64 anonymised = 0;
        // The callback is given the database and the user id. The test records the id to check
        // that remove called it for this user.
        const AccountRemoval removal(
            shop.backend.database(),
            [&anonymised](const Database &, qint64 userId) { anonymised = userId; });
        QVERIFY(removal.remove(shop.teenId));
        QCOMPARE(anonymised, shop.teenId);
        // A second remove of the same account returns false.
        QVERIFY(!removal.remove(shop.teenId));
    }

    void theRepositorysShopSeedLoads()
    {
        // Reads the shop seed from the repository's seed folder and checks that a sample of known
        // keys is in it.
        const QList<ShopItem> items = readRewardSeed(QDir(QStringLiteral(TIVOLA_SEED_DIR)));
        QStringList keys;
        for (const ShopItem &item : items)
            keys.append(item.key);
        for (const char *key : {"theme_ocean", "dark_theme", "badge_team", "avatar_alien"})
            QVERIFY2(keys.contains(QLatin1String(key)), key);
    }

    // Each row is a rewards.json whose error message must contain the given fragment.
    void aBrokenShopSeedIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unknown category")
            << QByteArray(R"([{"key": "a", "category": "hat", "title": "Шляпа", "cost": 1}])")
            << QStringLiteral("«category» должно быть одним из");
        QTest::newRow("negative cost")
            << QByteArray(R"([{"key": "a", "category": "badge", "title": "З", "cost": -1}])")
            << QStringLiteral("«cost» должно быть целым числом");
        // The same key appears twice in one file.
        QTest::newRow("twice") << QByteArray(
            R"([{"key": "a", "category": "badge", "title": "З", "cost": 1},
                              {"key": "a", "category": "badge", "title": "З", "cost": 1}])")
                               << QStringLiteral("ключ a встречается дважды");
    }

    void aBrokenShopSeedIsRefused()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        // The file is written into a temporary folder, which is deleted when folder goes out of
        // scope.
        QFile file(folder.filePath(QStringLiteral("rewards.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // readRewardSeed has to throw SeedError; if it returns normally, QFAIL fails the row.
        try {
            readRewardSeed(QDir(folder.path()));
            QFAIL("the seed was accepted");
        } catch (const SeedError &error) {
            QFETCH(QString, problem);
            QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(RewardsTest)
#include "tst_rewards.moc"
