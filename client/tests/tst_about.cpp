/*
 * Tests the help screen's sections per role, the version card and version section, and the about
 * screen's contact action. Each test gets a fresh BackendFixture, whose fake backend answers the
 * app-status route. Data-driven rows feed the version card with offline, unreachable and announced
 * status records built by announced(), and check the installed and available text, whether the
 * build counts as current, and the changelog lines. The contact test replaces the system opener to
 * see which URL is handed out and whether a fallback message is shown.
 */
#include "BackendFixture.h"
#include "app/Navigator.h"
#include "config/BuildInfo.h"
#include "config/DeploymentInfo.h"
#include "screens/about/AboutProjectScreenModel.h"
#include "screens/help/AppHelpScreenModel.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"
#include "utils/AwaitTask.h"
#include "utils/ExternalHandlers.h"
#include "widgets/AppVersionSectionModel.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The changelog entries are "1" to "changes", so announced("1.2", 12, 8) holds eight entries and
// the versionCard row expects only the first six, each with a bullet.
AppStatusInfo announced(const QString &latestVersion, int latestBuild, int changes = 0)
{
    AppStatusInfo status;
    status.latestVersion = latestVersion;
    status.latestBuild = latestBuild;
    for (int i = 1; i <= changes; ++i)
        status.changelog.append(QString::number(i));
    return status;
}

// Keeps the titles in section order, so the comparison below also checks the order.
QStringList titles(const QList<HelpTopic> &sections)
{
    QStringList list;
    for (const HelpTopic &section : sections)
        list.append(section.title);
    return list;
}

// The sections expected after "Профиль" for every role in the data rows.
const QStringList lastThree{QStringLiteral("Экстренная помощь"),
                            QStringLiteral("Регистрация и вход"), QStringLiteral("Безопасность")};

} // namespace

class AboutTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> m_installation;
    // Points into m_installation, so it is only valid between init() and cleanup().
    FakeBackend *m_backend = nullptr; // m_installation's

private Q_SLOTS:
    void init()
    {
        m_installation = std::make_unique<BackendFixture>();
        m_backend = &m_installation->backend();
    }

    void cleanup()
    {
        // The opener set in contactOpensMailOrShowsTheAddress captures a local list by reference;
        // clearing it here keeps later tests from calling into a finished test's stack.
        ExternalHandlers::setOpener({});
        m_installation.reset();
    }

    void helpSectionsFollowTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("roleSections");
        QTest::addColumn<QString>("profileText");
        QTest::addColumn<QString>("intro");

        const QStringList teenSections{"Курс", "Дневник", "Лаборатория эмоций", "Вопросы"};
        const QString teenProfile = "Имя, аватар, значки, сертификаты, магазин наград, правовые "
                                    "документы и выход из аккаунта.";
        const QString teenIntro
            = "Краткое описание разделов: курс, дневник, лаборатория эмоций, вопросы и профиль.";
        // Parents get four question-related sections instead of the teen's diary and emotion
        // sections, and their own profile and intro text.
        QTest::newRow("parent")
            << "parent"
            << QStringList{"Курс", "Вопросы — Мои вопросы", "Вопросы — Материалы",
                           "Вопросы — Форум"}
            << "Имя, аватар, сертификаты, правовые документы, контакты проекта и выход из аккаунта."
            << "Краткое описание разделов: курс, вопросы (чат, материалы, форум) и профиль.";
        QTest::newRow("teen") << "teen" << teenSections << teenProfile << teenIntro;
        // A social worker gets the same sections, profile text and intro as a teen.
        QTest::newRow("social worker reads the teen's help")
            << "social_worker" << teenSections << teenProfile << teenIntro;
    }

    void helpSectionsFollowTheRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, roleSections);
        QFETCH(QString, profileText);
        QFETCH(QString, intro);
        AuthService::setCurrentUser({{"id", 5}, {"role", role}}, false);

        const AppHelpScreenModel help;
        const QList<HelpTopic> sections = help.sections();
        // Each role has four sections, so "Профиль" is always at index 4 and lastThree follows;
        // the parent row expects 4 + 1 + 3 = 8 titles.
        QCOMPARE(titles(sections), roleSections + QStringList{"Профиль"} + lastThree);
        QCOMPARE(sections.at(4).text, profileText);
        QCOMPARE(help.introText(), intro);
    }

    void emergencyHelpNamesTheConfiguredBooking()
    {
        // With four role sections and the profile first, index 5 is the first of lastThree.
        const auto sections = AppHelpScreenModel::sectionsFor(false);
        QCOMPARE(sections.at(5).title, QStringLiteral("Экстренная помощь"));
        QCOMPARE(sections.at(5).text,
                 QStringLiteral("Телефон доверия 8-800-2000-122 и единая служба 112. "
                                "Запись к психологу или медиатору\u00a0— ")
                     + DeploymentInfo::consultationPhone() + QStringLiteral(" или портал ")
                     + DeploymentInfo::portalName() + QStringLiteral("."));
        // Without these checks, blank deployment values would still let the comparison above pass.
        QVERIFY(!DeploymentInfo::consultationPhone().isEmpty());
        QVERIFY(!DeploymentInfo::portalName().isEmpty());
    }

    void versionCard_data()
    {
        QTest::addColumn<QString>("installedName");
        QTest::addColumn<AppStatusInfo>("status");
        QTest::addColumn<QString>("available");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("changelogLines");

        // Both offline and unreachable records give an empty available text, no changelog, and a
        // card that is not current.
        QTest::newRow("offline: only the installed build")
            << "1.1" << AppStatusInfo::offlineRecord() << "" << false << QStringList();
        QTest::newRow("server unreachable")
            << "1.1" << AppStatusInfo::unreachableRecord() << "" << false << QStringList();
        // The build number does not matter when the names match: 1.1 (12) still counts as current
        // for an installed 1.1 build 10.
        QTest::newRow("same name, newer build is still current")
            << "1.1" << announced("1.1", 12) << "1.1 (12)" << true << QStringList();
        // "1.10" must not match "1.1", as it would if the names were read as decimal numbers.
        QTest::newRow("1.1 is not 1.10")
            << "1.1" << announced("1.10", 12) << "1.10 (12)" << false << QStringList();
        QTest::newRow("newer version")
            << "1.1" << announced("1.2", 12, 2) << "1.2 (12)" << false << QStringList{"• 1", "• 2"};
        QTest::newRow("eight changes: the first six")
            << "1.1" << announced("1.2", 12, 8) << "1.2 (12)" << false
            << QStringList{"• 1", "• 2", "• 3", "• 4", "• 5", "• 6"};
    }

    void versionCard()
    {
        QFETCH(QString, installedName);
        QFETCH(AppStatusInfo, status);

        // The installed build is given as 10, so the installed text is always the name followed by
        // " (10)".
        const auto card = AppVersionSectionModel::describe(installedName, 10, status);
        QCOMPARE(card.installed, installedName + QStringLiteral(" (10)"));
        QTEST(card.available, "available");
        QTEST(card.isCurrent, "current");
        QTEST(card.changelogLines, "changelogLines");
    }

    void versionSectionLoadsTheStatus_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("available");

        QTest::newRow("announced") << true << "9.0 (90)";
        QTest::newRow("offline") << false << "";
    }

    void versionSectionLoadsTheStatus()
    {
        QFETCH(bool, online);
        // The route answers in both rows; the offline row instead points the connectivity check at
        // a closed port, and the expected available text is then empty.
        m_backend->on("GET", "/api/app-status",
                      FakeAnswer::json(200,
                                       QJsonObject{{"latest_version", "9.0"},
                                                   {"latest_build", 90},
                                                   {"changelog", QJsonArray{"Новый дневник"}}}));
        if (!online)
            ConnectivityService::setTargets(
                {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});

        AppVersionSectionModel version;
        // Before runLoad() the section shows a "…" placeholder and no available version.
        QCOMPARE(version.installed(), QStringLiteral("…"));
        QCOMPARE(version.available(), QString());
        awaitTask(version.runLoad());

        QCOMPARE(version.installed(),
                 BuildInfo::versionName() + QStringLiteral(" (%1)").arg(BuildInfo::buildNumber()));
        QTEST(version.available(), "available");
        QVERIFY(!version.isCurrent());
        // Each changelog entry becomes a line starting with "• ".
        QCOMPARE(version.changelogLines(), online ? QStringList{"• Новый дневник"} : QStringList());
    }

    void contactOpensMailOrShowsTheAddress_data()
    {
        QTest::addColumn<bool>("systemTakesIt");
        QTest::newRow("mail program") << true;
        QTest::newRow("no mail program") << false;
    }

    void contactOpensMailOrShowsTheAddress()
    {
        QFETCH(bool, systemTakesIt);
        QList<QUrl> handed;
        // Records each URL it is handed and reports whether the system took it, as the row says.
        ExternalHandlers::setOpener([&](const QUrl &url) {
            handed.append(url);
            return systemTakesIt;
        });
        QSignalSpy messages(Navigator::instance(), &Navigator::messageRequested);

        AboutProjectScreenModel about;
        about.writeToContact();

        const QString address = DeploymentInfo::contactEmail();
        QVERIFY(!address.isEmpty());
        // The mailto URL is handed out exactly once in both rows.
        QCOMPARE(handed, QList<QUrl>{QUrl(QStringLiteral("mailto:") + address)});
        if (systemTakesIt) {
            QCOMPARE(messages.count(), 0);
        } else {
            // When no program takes the URL, one message request carries the address as text
            // instead.
            QCOMPARE(messages.count(), 1);
            QCOMPARE(messages.first().first().toString(), QStringLiteral("E-mail: ") + address);
        }
    }
};

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
