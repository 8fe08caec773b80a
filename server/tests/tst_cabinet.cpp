// The parent cabinet over HTTP against the real backend, with the seed's own library: the
// overview, the tip of the day moving on with the programme's calendar, the scenarios and the
// algorithms.

#include "HttpClient.h"
#include "TestBackend.h"

#include "learning/ProgrammeClock.h"
#include "parent/CabinetStore.h"
#include "seed/CabinetSeed.h"

#include <QJsonArray>
#include <QTest>

class CabinetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    QByteArray m_parent;

    QJsonObject get(const QString &path, int status = 200)
    {
        const HttpResult result = m_client->get(QStringLiteral("/api") + path, m_parent);
        if (result.status != status)
            qWarning("%s answered %d", qPrintable(path), result.status);
        return result.status == status ? result.json() : QJsonObject();
    }

    void moveDays(int days)
    {
        ProgrammeClock(m_backend->database()).setShift(std::chrono::hours(24 * days));
    }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        CabinetStore(m_backend->database()).addMissing(readCabinetSeed(QDir(TIVOLA_SEED_DIR)));
        m_client = std::make_unique<HttpClient>(m_backend->port());
        m_parent = m_backend->signedIn(QStringLiteral("parent@x.example"), Role::Parent);
    }

    void cleanup()
    {
        m_client.reset();
        m_backend.reset();
    }

    void seedHoldsTheWholeLibrary()
    {
        const CabinetContent content = readCabinetSeed(QDir(TIVOLA_SEED_DIR));
        QCOMPARE(content.tips.size(), 180);
        QCOMPARE(content.dialogs.size(), 12);
        QCOMPARE(content.algorithms.size(), 7);
    }

    void onlyParentsOpenTheCabinet()
    {
        const QByteArray teen = m_backend->signedIn(QStringLiteral("teen@x.example"), Role::Teen);
        QCOMPARE(m_client->get(QStringLiteral("/api/parent/cabinet"), teen).status, 403);
        QCOMPARE(m_client->get(QStringLiteral("/api/parent/cabinet/dialogs/1"), teen).status, 403);
    }

    void overviewListsTheSectionsAndToday()
    {
        const QJsonObject cabinet = get(QStringLiteral("/parent/cabinet"));
        QCOMPARE(cabinet.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Кабинет родителя"));
        QStringList ids;
        for (const QJsonValue &section : cabinet.value(QStringLiteral("sections")).toArray())
            ids.append(section.toObject().value(QStringLiteral("id")).toString());
        QCOMPARE(ids, (QStringList{"algorithms", "dialogs", "tips"}));
        const QJsonObject tip = cabinet.value(QStringLiteral("daily_tip")).toObject();
        QCOMPARE(tip.value(QStringLiteral("index")).toInt(), 1);
        QCOMPARE(tip.value(QStringLiteral("total")).toInt(), 180);
        QCOMPARE(tip.value(QStringLiteral("completed")), QJsonValue(false));
        QVERIFY(!tip.value(QStringLiteral("text")).toString().isEmpty());
    }

    // One tip a day of the programme's calendar however often the parent comes, the released
    // ones listed; after the last one the series is completed.
    void tipsMoveOnOncePerDay()
    {
        get(QStringLiteral("/parent/cabinet"));
        QJsonObject tips = get(QStringLiteral("/parent/cabinet/tips"));
        QCOMPARE(tips.value(QStringLiteral("tips")).toArray().size(), 1);
        QCOMPARE(tips.value("current").toObject().value(QStringLiteral("index")).toInt(), 1);

        moveDays(1);
        get(QStringLiteral("/parent/cabinet"));
        tips = get(QStringLiteral("/parent/cabinet/tips"));
        const QJsonArray released = tips.value(QStringLiteral("tips")).toArray();
        QCOMPARE(released.size(), 2);
        QCOMPARE(released.at(1).toObject().value(QStringLiteral("id")).toInt(), 2);
        QCOMPARE(tips.value("current").toObject().value(QStringLiteral("index")).toInt(), 2);

        m_backend->database().run(QStringLiteral("UPDATE parent_tip_days SET days = 180"));
        moveDays(2);
        const QJsonObject current
            = get(QStringLiteral("/parent/cabinet/tips")).value("current").toObject();
        QCOMPARE(current.value(QStringLiteral("index")).toInt(), 180);
        QCOMPARE(current.value(QStringLiteral("completed")), QJsonValue(true));
        QVERIFY(!current.value(QStringLiteral("completion_message")).toString().isEmpty());
        moveDays(0);
    }

    void scenariosAndAlgorithmsOpenByTheirIds()
    {
        const QJsonArray dialogs
            = get(QStringLiteral("/parent/cabinet/dialogs")).value("dialogs").toArray();
        QCOMPARE(dialogs.size(), 12);
        const qint64 id = dialogs.at(3).toObject().value(QStringLiteral("id")).toInteger();
        const QJsonObject dialog
            = get(QStringLiteral("/parent/cabinet/dialogs/%1").arg(id)).value("dialog").toObject();
        QVERIFY(dialog.value(QStringLiteral("wrong")).toString().startsWith("Родитель:"));
        QVERIFY(!dialog.value(QStringLiteral("why_right")).toString().isEmpty());

        const QJsonArray algorithms
            = get(QStringLiteral("/parent/cabinet/algorithms")).value("algorithms").toArray();
        QCOMPARE(algorithms.size(), 7);
        const QJsonObject first = algorithms.at(0).toObject();
        const QJsonObject algorithm = get(QStringLiteral("/parent/cabinet/algorithms/%1")
                                              .arg(first.value(QStringLiteral("id")).toInteger()))
                                          .value("algorithm")
                                          .toObject();
        const QJsonArray steps = algorithm.value(QStringLiteral("steps")).toArray();
        QCOMPARE(steps.size(), first.value(QStringLiteral("steps_count")).toInt());
        QCOMPARE(steps.at(0).toObject().value(QStringLiteral("number")).toInt(), 1);

        get(QStringLiteral("/parent/cabinet/dialogs/999"), 404);
        get(QStringLiteral("/parent/cabinet/algorithms/x"), 404);
    }
};

QTEST_GUILESS_MAIN(CabinetTest)
#include "tst_cabinet.moc"
