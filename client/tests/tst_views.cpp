#include "QuickItems.h"
#include "TestInstallation.h"
#include "TestWarnings.h"
#include "app/Navigator.h"
#include "app/ThemeProvider.h"
#include "app/theme/Theme.h"
#include "config/BuildInfo.h"
#include "config/DeploymentInfo.h"
#include "screens/auth/LoginScreenModel.h"
#include "services/AppStatusService.h"
#include "services/AuthService.h"
#include "services/ConnectivityService.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TivolaPlugin)

// Loads each screen offscreen; any QML warning fails the test.
class ViewsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<QQmlEngine> m_engine;

    std::unique_ptr<QQuickItem> create(const QString &route, const QVariantMap &properties)
    {
        return create(Navigator::instance()->screenUrl(route), properties);
    }

    std::unique_ptr<QQuickItem> create(const QUrl &file, const QVariantMap &properties)
    {
        QQmlComponent component(m_engine.get(), file);
        if (!QTest::qWaitFor([&component] { return !component.isLoading(); }, 5000))
            qWarning() << "component still loading";
        if (component.isError()) {
            qWarning() << component.errors();
            return {};
        }
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init()
    {
        TestWarnings::failOnAny();
        m_installation = std::make_unique<TestInstallation>();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void cleanup()
    {
        TestWarnings::failOnAny();
        m_engine.reset();
        m_installation.reset();
    }

    void rootWindowShowsTheSplash()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties(
            {{QStringLiteral("initialRoute"), QStringLiteral("PartnerSplashScreen")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QCOMPARE(window->title(), QStringLiteral("Тивола"));
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("PartnerSplashScreen"));
        QTRY_VERIFY(QuickItems::visibleTexts(window->contentItem())
                        .contains(QStringLiteral("Проект «Тивола»")));

        // A route whose screen is not built yet says so under its Russian title, never under
        // the name the program knows it by; a page of its own leads back, and so does Esc.
        Navigator::instance()->push(QStringLiteral("CoursesScreen"));
        QTRY_VERIFY(QuickItems::visibleTexts(window->contentItem())
                        .contains(QStringLiteral("Раздел скоро появится")));
        const QStringList texts = QuickItems::visibleTexts(window->contentItem());
        QVERIFY(texts.contains(QStringLiteral("Курс")));
        QVERIFY(!texts.contains(QStringLiteral("CoursesScreen")));
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("PartnerSplashScreen"));
        // The last route stays, Esc or not.
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(Navigator::instance()->depth(), 1);
        QVERIFY(!Navigator::instance()->pop());
    }

    void maintenanceScreen()
    {
        AppStatusInfo status = AppStatusInfo::unreachableRecord();
        const auto screen = create(QStringLiteral("MaintenanceScreen"),
                                   {{"status", QVariant::fromValue(status)}});
        QVERIFY(screen);
        const QStringList texts = QuickItems::visibleTexts(screen.get());
        QVERIFY(texts.contains(QStringLiteral("Обновление приложения")));
        QVERIFY(texts.contains(AppStatusInfo::defaultMaintenanceMessage));
        QVERIFY(texts.contains(QStringLiteral("Проверить снова")));
    }

    void forceUpdateScreenListsFiveChanges()
    {
        AppStatusInfo status;
        status.updateRequired = true;
        status.latestVersion = QStringLiteral("2.0");
        status.changelog = {"1", "2", "3", "4", "5", "6", "7", "8"};
        const auto screen = create(QStringLiteral("ForceUpdateScreen"),
                                   {{"status", QVariant::fromValue(status)}});
        QVERIFY(screen);
        const QStringList texts = QuickItems::visibleTexts(screen.get());
        QVERIFY(texts.contains(QStringLiteral(
            "Вышла версия 2.0. Обновление обязательно — так все функции работают стабильно.")));
        QVERIFY(texts.contains(QStringLiteral("• 5")));
        QVERIFY(!texts.contains(QStringLiteral("• 6")));
        QVERIFY(texts.contains(QStringLiteral("Скачать для Windows")));
    }

    void loginScreen()
    {
        const auto screen = create(QStringLiteral("LoginScreen"), {{"email", "anna@mail.ru"}});
        QVERIFY(screen);
        const QStringList texts = QuickItems::visibleTexts(screen.get());
        for (const char *text : {"Тивола", "Безопасный интернет для подростков и родителей", "Вход",
                                 "Только почта с доменом .ru, доступ из России", "Email", "Пароль",
                                 "anna@mail.ru", "Забыли пароль?", "Войти", "Впервые здесь?",
                                 "Создайте аккаунт за минуту — подросток или родитель.",
                                 "Продолжить незавершённую регистрацию", "Зарегистрироваться"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);

        auto *login = screen->findChild<LoginScreenModel *>();
        QVERIFY(login);
        login->login(); // no password yet
        QVERIFY(QuickItems::visibleTexts(screen.get()).contains(QStringLiteral("Введите пароль")));
    }

    // Screens drawn before there were themes: in each theme the login form and the partners'
    // logos take the theme's look, and none of them warns.
    void screensFollowTheTheme_data()
    {
        QTest::addColumn<QString>("shopThemeId");
        QTest::addColumn<bool>("darkLogos");

        QTest::newRow("default") << "default" << false;
        QTest::newRow("dark") << "dark_theme" << true;
        QTest::newRow("ocean") << "theme_ocean" << false;
    }

    void screensFollowTheTheme()
    {
        QFETCH(QString, shopThemeId);
        QFETCH(bool, darkLogos);
        auto &provider = *ThemeProvider::instance();
        provider.applyShopTheme(shopThemeId);
        // The provider outlives the installation; the next case must not start in this theme.
        const auto forget = qScopeGuard([&provider] { provider.applyShopTheme(QString()); });
        const Theme &theme = *Theme::instance();

        const auto login = create(QStringLiteral("LoginScreen"), {});
        QVERIFY(login);
        auto *page = qvariant_cast<QQuickItem *>(login->property("background"));
        QCOMPARE(page->property("color").value<QColor>(), theme.pageBackground());
        auto *field = login->findChild<QQuickItem *>(QStringLiteral("loginEmailField"));
        QVERIFY(field);
        auto *box = qvariant_cast<QQuickItem *>(field->property("background"));
        QCOMPARE(box->property("color").value<QColor>(), theme.input().fill);
        QCOMPARE(field->property("color").value<QColor>(), theme.text().body);

        const auto logos
            = create(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/PartnerLogos.qml")), {});
        QVERIFY(logos);
        QList<QQuickItem *> images = logos->findChildren<QQuickItem *>();
        images.removeIf([](QQuickItem *item) {
            return !item->property("source").toUrl().path().contains("/partners/");
        });
        QCOMPARE(images.size(), 4);
        for (QQuickItem *image : std::as_const(images)) {
            const QString file = image->property("source").toUrl().fileName();
            QVERIFY2(file.endsWith(QLatin1String("_dark.png")) == darkLogos, qPrintable(file));
            // Image.Ready: the file is in the module.
            QTRY_COMPARE(image->property("status").toInt(), 1);
        }
    }

    void aboutAndHelpScreens_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("teen") << "teen";
        QTest::newRow("parent") << "parent";
    }

    void aboutAndHelpScreens()
    {
        QFETCH(QString, role);
        AuthService::setCurrentUser({{"id", 5}, {"role", role}}, false);

        const auto about = create(QStringLiteral("AboutProjectScreen"), {});
        QVERIFY(about);
        QStringList texts = QuickItems::visibleTexts(about.get());
        QVERIFY(texts.contains(QStringLiteral("О проекте")));
        QVERIFY(texts.contains(QStringLiteral("Проект «Тивола»")));
        QVERIFY(texts.contains(DeploymentInfo::fundingText()));
        QVERIFY(texts.contains(QStringLiteral("Контакт: ") + DeploymentInfo::contactEmail()));
        QVERIFY(texts.contains(QStringLiteral("Возрастная маркировка: 6+")));

        const auto help = create(QStringLiteral("AppHelpScreen"), {});
        QVERIFY(help);
        texts = QuickItems::visibleTexts(help.get());
        QVERIFY(texts.contains(QStringLiteral("Справка по приложению")));
        QVERIFY(texts.contains(QStringLiteral("Безопасность")));
        QCOMPARE(texts.contains(QStringLiteral("Дневник")), role == QLatin1String("teen"));
        QCOMPARE(texts.contains(QStringLiteral("Вопросы — Форум")),
                 role == QLatin1String("parent"));
    }

    void aboutFooterUnderContent()
    {
        const auto footer = create(
            QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/about/WithAboutFooter.qml")), {});
        QVERIFY(footer);
        QVERIFY(QuickItems::visibleTexts(footer.get()).contains(QStringLiteral("О проекте")));
    }

    void versionSectionOffline()
    {
        ConnectivityService::setTargets(
            {{QStringLiteral("127.0.0.1"), TestInstallation::closedPort()}});
        const auto card = create(
            QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/AppVersionSection.qml")), {});
        QVERIFY(card);
        QVERIFY(QuickItems::visibleTexts(card.get()).contains(QStringLiteral("Установлена: …")));
        const QString installed = QStringLiteral("Установлена: %1 (%2)")
                                      .arg(BuildInfo::versionName())
                                      .arg(BuildInfo::buildNumber());
        QTRY_VERIFY(QuickItems::visibleTexts(card.get()).contains(installed));
        const QStringList texts = QuickItems::visibleTexts(card.get());
        QVERIFY(texts.contains(QStringLiteral("Версия приложения")));
        QVERIFY(!texts.contains(QStringLiteral("Актуальная версия")));
        QVERIFY(texts.filter(QStringLiteral("Доступна")).isEmpty());
        QVERIFY(!texts.contains(QStringLiteral("Что нового:")));
    }
};

QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
