/*
 * Tests the mascot feature: which picture goes with which role, the celebration texts and moods,
 * the celebration dialog's round trip through the navigator, and the QML bubble in each mood,
 * theme and failure case. Each test gets a fresh TestInstallation and then a QQmlEngine in init,
 * and cleanup destroys them in the reverse order. A celebration is a coroutine that emits
 * Navigator::dialogRequested and finishes only when answerDialog is called with its own id, so
 * tests start a task, find or answer its dialog, then await it. Bubbles are built directly from
 * their QML file with initial properties, while the window tests go through RootWindow with a full
 * application engine.
 */
#include "RootWindow.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/ThemeProvider.h"
#include "app/theme/AppTheme.h"
#include "services/AuthService.h"
#include "utils/AwaitTask.h"
#include "widgets/mascot/MascotAssets.h"
#include "widgets/mascot/MascotCelebration.h"
#include "widgets/mascot/MascotMoodLook.h"

#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Imports the QML plugin so the engines created below can resolve the module's types and
// resources.
Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

// Loaded directly by createBubble, so the bubble can be checked without opening a window.
const QUrl bubbleUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/mascot/MascotBubble.qml"));
// Expected picture for anyone not treated as a parent; vela below is the parent picture, as the
// imageForRole rows show.
const QString lumo = QStringLiteral("qrc:/qt/qml/Tivola/assets/images/lumo.png");
const QString vela = QStringLiteral("qrc:/qt/qml/Tivola/assets/images/vela.png");

// Sets *closed only after the celebration's dialog has been answered, which lets a test see
// whether the task got past it. The pointed-to flag must outlive the task; the tests use locals
// that live until awaitTask returns.
QCoro::Task<> celebrateAndNote(int score, bool *closed)
{
    co_await MascotCelebration::testPassed(score);
    *closed = true;
}

// findChild searches recursively and returns nullptr when nothing matches, which the tests use to
// check that the dialog has gone.
QQuickItem *childNamed(QObject *root, const QString &objectName)
{
    return root->findChild<QQuickItem *>(objectName);
}

} // namespace

class MascotTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<QQmlEngine> m_engine;

    // Returns null after logging the component errors when creation fails. The caller owns the
    // bubble and keeps it alive for the whole test.
    std::unique_ptr<QQuickItem> createBubble(const QVariantMap &properties)
    {
        QQmlComponent component(m_engine.get(), bubbleUrl);
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (!object)
            qWarning() << component.errors();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

    // An empty role leaves nobody signed in, as the "nobody signed in" row needs; any other role
    // signs in user 5 with that role.
    static void signIn(const QString &role)
    {
        if (!role.isEmpty())
            AuthService::setCurrentUser(QJsonObject{{"id", 5}, {"role", role}}, false);
    }

private Q_SLOTS:
    // The style has to be chosen before the first Quick Controls item is created, so it is set
    // once here before any QML loads.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<TestInstallation>();
        m_engine = std::make_unique<QQmlEngine>();
        // Lets QML imports of the module resolve from the resource root that bubbleUrl also uses.
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        // Destroys the engine before the installation, the reverse of the order in init.
        m_engine.reset();
        m_installation.reset();
    }

    // An invalid isParent means no explicit answer, so the role decides; a bool overrides the role
    // in either direction, as the last two rows show.
    void imageForRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariant>("isParent");
        QTest::addColumn<QString>("expected");

        QTest::newRow("nobody signed in") << QString() << QVariant() << lumo;
        QTest::newRow("teen") << "teen" << QVariant() << lumo;
        QTest::newRow("parent") << "parent" << QVariant() << vela;
        QTest::newRow("social worker") << "social_worker" << QVariant() << lumo;
        QTest::newRow("parent, told teen") << "parent" << QVariant(false) << lumo;
        QTest::newRow("teen, told parent") << "teen" << QVariant(true) << vela;
    }

    void imageForRole()
    {
        QFETCH(QString, role);
        QFETCH(QVariant, isParent);
        QFETCH(QString, expected);
        signIn(role);

        // Maps an invalid QVariant to nullopt; for example, "teen, told parent" passes
        // optional(true) and gets vela.
        const auto argument
            = isParent.isValid() ? std::optional<bool>(isParent.toBool()) : std::nullopt;
        QCOMPARE(MascotAssets::imageForRole(argument).toString(), expected);
        // Repeats the check through the object-based API, which takes the QVariant unchanged.
        QCOMPARE(MascotAssets::create(nullptr, nullptr)->imageFor(isParent).toString(), expected);
    }

    // The text switches at 80: 79 still gets the revisit text and 80 gets the praise. Every score
    // gets Joy.
    void testPassedText_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("expected");

        const QString revisit
            = QStringLiteral("Тест пройден! Можно вернуться и пересмотреть материал.");
        const QString wellDone = QStringLiteral("Отлично! Ты справился с тестом — так держать!");
        QTest::newRow("0") << 0 << revisit;
        QTest::newRow("79") << 79 << revisit;
        QTest::newRow("80") << 80 << wellDone;
        QTest::newRow("100") << 100 << wellDone;
    }

    void testPassedText()
    {
        QFETCH(int, score);
        QFETCH(QString, expected);
        const auto message = MascotCelebration::testPassedMessage(score);
        QCOMPARE(message.text, expected);
        QCOMPARE(message.mood, MascotMood::Joy);
    }

    // With the all-done flag the theme title drops out of the text and the mood becomes Applause
    // instead of Joy.
    void themeCompletedText()
    {
        const auto one
            = MascotCelebration::themeCompletedMessage(false, QStringLiteral("Личные границы"));
        QCOMPARE(one.text, QStringLiteral("Тема «Личные границы» завершена! Отличная работа."));
        QCOMPARE(one.mood, MascotMood::Joy);

        const auto all
            = MascotCelebration::themeCompletedMessage(true, QStringLiteral("Личные границы"));
        QCOMPARE(all.text,
                 QStringLiteral("Ты прошёл все 12 тем! Это большое достижение — горжусь тобой!"));
        QCOMPARE(all.mood, MascotMood::Applause);
    }

    // The celebration ends with its own dialog's answer, not with one for another dialog.
    void celebrationWaitsForItsDialog()
    {
        // Each recorded emission carries the dialog id, the dialog's QML URL and its property map,
        // in that order.
        QSignalSpy requests(Navigator::instance(), &Navigator::dialogRequested);
        bool closed = false;
        auto task = celebrateAndNote(95, &closed);
        bool otherClosed = false;
        auto other = celebrateAndNote(50, &otherClosed);

        // Both requests already exist before anything is awaited, so starting a celebration emits
        // its request synchronously.
        QCOMPARE(requests.size(), 2);
        const quint64 dialogId = requests.at(0).at(0).toULongLong();
        QVERIFY(requests.at(0).at(1).toUrl().toString().endsWith(
            QStringLiteral("/MascotCelebrationDialog.qml")));
        const QVariantMap properties = requests.at(0).at(2).toMap();
        QCOMPARE(properties.value("message").toString(),
                 QStringLiteral("Отлично! Ты справился с тестом — так держать!"));
        QCOMPARE(properties.value("mood").toInt(), int(MascotMood::Joy));

        // Answering the second dialog first shows that the first task stays suspended until its
        // own id is answered.
        Navigator::instance()->answerDialog(requests.at(1).at(0).toULongLong());
        awaitTask(std::move(other));
        QVERIFY(otherClosed);
        QVERIFY(!closed);

        Navigator::instance()->answerDialog(dialogId);
        awaitTask(std::move(task));
        QVERIFY(closed);
    }

    // Through the root window: the dialog shows the mascot's text, and Enter on its button
    // closes it and lets the caller go on.
    void celebrationDialogInTheWindow()
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = RootWindow::open(engine, QStringLiteral("MoodDiaryScreen"), false);
        QVERIFY(window);

        bool closed = false;
        // A score of 60 is below 80, so the revisit text is expected on screen.
        auto task = celebrateAndNote(60, &closed);
        QQuickItem *confirm = nullptr;
        // QTRY_VERIFY because the dialog appears only after the event loop runs; active focus is
        // required so that the Return click below reaches the button.
        QTRY_VERIFY((confirm = childNamed(window, QStringLiteral("CelebrationConfirm")))
                    && confirm->hasActiveFocus());
        QCOMPARE(confirm->property("text").toString(), QStringLiteral("Отлично!"));
        // Items without a text property yield an empty string, so only a visible item showing the
        // message matches.
        const auto texts = window->findChildren<QQuickItem *>();
        QVERIFY(std::any_of(texts.cbegin(), texts.cend(), [](QQuickItem *item) {
            return item->isVisible()
                && item->property("text").toString()
                == QStringLiteral("Тест пройден! Можно вернуться и пересмотреть материал.");
        }));

        QTest::keyClick(window, Qt::Key_Return);
        awaitTask(std::move(task));
        QVERIFY(closed);
        // The dialog item is removed asynchronously after the answer, hence the retrying check.
        QTRY_VERIFY(!childNamed(window, QStringLiteral("CelebrationConfirm")));
    }

    // Esc closes the dialog first and leaves the screen under it; only the next Esc goes back.
    void escapeClosesTheDialogBeforeTheScreen()
    {
        QQmlApplicationEngine engine;
        QQuickWindow *window = RootWindow::open(engine, QStringLiteral("MoodDiaryScreen"));
        QVERIFY(window);
        auto *navigator = Navigator::instance();
        // Leaves MoodDiaryScreen under ProfileScreen, at depth 2.
        navigator->push(QStringLiteral("ProfileScreen"));

        bool closed = false;
        auto task = celebrateAndNote(60, &closed);
        QTRY_VERIFY(childNamed(window, QStringLiteral("CelebrationConfirm")));
        QTest::keyClick(window, Qt::Key_Escape);
        awaitTask(std::move(task));
        QVERIFY(closed);
        // Depth is still 2, so the first Escape went to the dialog and not to the navigator.
        QCOMPARE(navigator->depth(), 2);

        QTRY_VERIFY(!childNamed(window, QStringLiteral("CelebrationConfirm")));
        QTest::keyClick(window, Qt::Key_Escape);
        // The second Escape pops ProfileScreen synchronously, with no retry needed.
        QCOMPARE(navigator->currentRoute(), QStringLiteral("MoodDiaryScreen"));
    }

    // Only Support gets the thicker border; Greeting and Neutral have no badge, so their badge
    // item must be hidden.
    void bubbleInEachMood_data()
    {
        QTest::addColumn<int>("mood");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<int>("borderWidth");

        QTest::newRow("greeting") << int(MascotMood::Greeting) << QString() << 1;
        QTest::newRow("neutral") << int(MascotMood::Neutral) << QString() << 1;
        QTest::newRow("joy") << int(MascotMood::Joy) << QStringLiteral("✨") << 1;
        QTest::newRow("applause") << int(MascotMood::Applause) << QStringLiteral("👏") << 1;
        QTest::newRow("support") << int(MascotMood::Support) << QStringLiteral("💙") << 2;
    }

    void bubbleInEachMood()
    {
        QFETCH(int, mood);
        QFETCH(QString, badge);
        QFETCH(int, borderWidth);

        const auto bubble
            = createBubble({{"mood", mood}, {"message", "Привет!"}, {"isParent", false}});
        QVERIFY(bubble);
        // isParent false selects the non-parent picture.
        QCOMPARE(bubble->property("source").toUrl().toString(), lumo);
        QQuickItem *badgeItem = childNamed(bubble.get(), QStringLiteral("MascotBadge"));
        // The badge is shown exactly when its text is non-empty.
        QCOMPARE(badgeItem->isVisible(), !badge.isEmpty());
        QCOMPARE(badgeItem->property("text").toString(), badge);
        QCOMPARE(childNamed(bubble.get(), QStringLiteral("MascotCircle"))
                     ->property("border")
                     .value<QObject *>()
                     ->property("width")
                     .toInt(),
                 borderWidth);
        // The paw fallback stays hidden while the picture loads normally.
        QVERIFY(!childNamed(bubble.get(), QStringLiteral("MascotPaw"))->isVisible());
    }

    void missingPictureShowsThePaw_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("unreadable")
            << QStringLiteral("qrc:/qt/qml/Tivola/assets/images/missing.png");
        QTest::newRow("none") << QString();
    }

    void missingPictureShowsThePaw()
    {
        QFETCH(QString, source);
        // Only the unreadable file logs a warning. It is expected here so that it does not count
        // as an unexpected one; an empty source logs nothing.
        if (!source.isEmpty())
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("Cannot open: .*missing\\.png")));

        const auto bubble = createBubble(
            {{"mood", int(MascotMood::Joy)}, {"message", "Привет!"}, {"source", QUrl(source)}});
        QVERIFY(bubble);
        QQuickItem *paw = childNamed(bubble.get(), QStringLiteral("MascotPaw"));
        // The image status changes after loading is attempted, so visibility is retried.
        QTRY_VERIFY(paw->isVisible());
        QCOMPARE(paw->property("text").toString(), QStringLiteral("pets"));
        // The paw is 0.7 of the bubble's size; a bubble of size 100 would give a paw of 70.
        QCOMPARE(paw->property("size").toReal(), 0.7 * bubble->property("size").toReal());
    }

    // The neutral mood speaks in the theme's quiet text colour; the others keep the program's
    // own colours in light and dark alike.
    void moodLook_data()
    {
        // Only Neutral differs between light and dark (0xFF53433F and 0xFFB4B8C8). Greeting keeps
        // 0xFFE07A5F in both.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("mood");
        QTest::addColumn<QRgb>("accent");
        QTest::addColumn<QString>("badge");

        QTest::newRow("greeting") << false << int(MascotMood::Greeting) << QRgb(0xFFE07A5F)
                                  << QString();
        QTest::newRow("neutral") << false << int(MascotMood::Neutral) << QRgb(0xFF53433F)
                                 << QString();
        QTest::newRow("joy") << false << int(MascotMood::Joy) << QRgb(0xFFF4A261)
                             << QStringLiteral("✨");
        QTest::newRow("applause") << false << int(MascotMood::Applause) << QRgb(0xFF81B29A)
                                  << QStringLiteral("👏");
        QTest::newRow("support") << false << int(MascotMood::Support) << QRgb(0xFF5B8DEF)
                                 << QStringLiteral("💙");
        QTest::newRow("neutral, dark")
            << true << int(MascotMood::Neutral) << QRgb(0xFFB4B8C8) << QString();
        QTest::newRow("greeting, dark")
            << true << int(MascotMood::Greeting) << QRgb(0xFFE07A5F) << QString();
    }

    void moodLook()
    {
        QFETCH(bool, dark);
        QFETCH(int, mood);
        // Only the theme's mascot palette is passed, so this is all that accent can draw on.
        const VisualTheme theme = dark ? AppTheme::darkTheme() : AppTheme::theme();
        const auto moodValue = MascotMood::Mood(mood);
        // QTEST reads the expected value from the data column with this name, without a QFETCH.
        QTEST(MascotMoodLook::accent(moodValue, theme.mascot).rgba(), "accent");
        QTEST(MascotMoodLook::badge(moodValue), "badge");
    }

    // A bubble on screen repaints when the theme changes under it.
    void bubbleFollowsTheTheme()
    {
        const auto bubble = createBubble(
            {{"mood", int(MascotMood::Neutral)}, {"message", "Привет!"}, {"isParent", false}});
        QVERIFY(bubble);
        // Same light-theme neutral accent as the moodLook row.
        QCOMPARE(bubble->property("accent").value<QColor>(), QColor(0xFF53433F));

        auto &provider = *ThemeProvider::instance();
        // Restores the default theme with an empty name even when a later comparison fails and
        // returns early, so following tests start in the light theme.
        const auto forget = qScopeGuard([&provider] { provider.applyShopTheme(QString()); });
        provider.applyShopTheme(QStringLiteral("dark_theme"));
        // Nothing runs the event loop in between, so the bubble's bindings pick up the theme
        // change synchronously.
        QCOMPARE(bubble->property("accent").value<QColor>(), QColor(0xFFB4B8C8));
        // The circle keeps the accent's RGB (B4B8C8) at alpha 0x14.
        QCOMPARE(childNamed(bubble.get(), QStringLiteral("MascotCircle"))
                     ->property("color")
                     .value<QColor>()
                     .rgba(),
                 QRgb(0x14B4B8C8));
    }
};

QTEST_MAIN(MascotTest)
#include "tst_mascot.moc"
