#include "TestInstallation.h"
#include "app/Navigator.h"
#include "services/AppStatusService.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TivolaPlugin)

namespace {

QStringList &qmlWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        qmlWarnings().append(message);
    previousHandler(type, context, message);
}

QStringList visibleTexts(QQuickItem *root)
{
    QStringList texts;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        const QVariant text = child->property("text");
        if (child->isVisible() && text.isValid() && !text.toString().isEmpty())
            texts.append(text.toString());
        texts += visibleTexts(child);
    }
    return texts;
}

} // namespace

// Loads each screen offscreen; any QML warning fails the test.
class ViewsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> m_installation;
    std::unique_ptr<QQmlEngine> m_engine;

    std::unique_ptr<QQuickItem> create(const QString &route, const QVariantMap &properties)
    {
        QQmlComponent component(m_engine.get(), Navigator::instance()->screenUrl(route));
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
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        previousHandler = qInstallMessageHandler(recordWarnings);
    }

    void init()
    {
        m_installation = std::make_unique<TestInstallation>();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlWarnings().clear();
    }

    void cleanup()
    {
        m_engine.reset();
        m_installation.reset();
        QVERIFY2(qmlWarnings().isEmpty(), qPrintable(qmlWarnings().join(QLatin1Char('\n'))));
    }

    void rootWindowShowsTheSplash()
    {
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setInitialProperties({{QStringLiteral("initialRoute"), QStringLiteral("PartnerSplashScreen")}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QCOMPARE(window->title(), QStringLiteral("Тивола"));
        QCOMPARE(Navigator::instance()->currentRoute(), QStringLiteral("PartnerSplashScreen"));
        QTRY_VERIFY(visibleTexts(window->contentItem()).contains(QStringLiteral("Проект «Тивола»")));

        // A route that is not built yet shows its name.
        Navigator::instance()->push(QStringLiteral("SomeFutureScreen"));
        QTRY_VERIFY(visibleTexts(window->contentItem()).contains(QStringLiteral("SomeFutureScreen")));
        QVERIFY(Navigator::instance()->pop());
        QVERIFY(!Navigator::instance()->pop());
    }

    void maintenanceScreen()
    {
        AppStatusInfo status = AppStatusInfo::unreachableRecord();
        const auto screen = create(QStringLiteral("MaintenanceScreen"), {{"status", QVariant::fromValue(status)}});
        QVERIFY(screen);
        const QStringList texts = visibleTexts(screen.get());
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
        const auto screen = create(QStringLiteral("ForceUpdateScreen"), {{"status", QVariant::fromValue(status)}});
        QVERIFY(screen);
        const QStringList texts = visibleTexts(screen.get());
        QVERIFY(texts.contains(QStringLiteral(
            "Вышла версия 2.0. Обновление обязательно — так все функции работают стабильно.")));
        QVERIFY(texts.contains(QStringLiteral("• 5")));
        QVERIFY(!texts.contains(QStringLiteral("• 6")));
        QVERIFY(texts.contains(QStringLiteral("Скачать для Windows")));
    }
};

QTEST_MAIN(ViewsTest)
#include "tst_views.moc"
