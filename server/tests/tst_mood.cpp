// GET /api/mood/wellness-prompt: who may ask, and the answer while no mood is stored.

#include "HttpClient.h"
#include "TestBackend.h"

#include <QTest>

class MoodTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wellnessPromptIsForTeensOnly()
    {
        TestBackend backend;
        HttpClient client(backend.port());
        const QString password = QStringLiteral("pw");
        const QString teen = backend.openSession(
            backend.addUser(QStringLiteral("t@x.example"), Role::Teen, password));
        const QString parent = backend.openSession(
            backend.addUser(QStringLiteral("p@x.example"), Role::Parent, password));
        const QString path = QStringLiteral("/api/mood/wellness-prompt");

        const HttpResult asTeen = client.get(path, HttpClient::bearer(teen));
        QCOMPARE(asTeen.status, 200);
        QCOMPARE(asTeen.json(), (QJsonObject{{QStringLiteral("show"), false}}));

        QCOMPARE(client.get(path, HttpClient::bearer(parent)).status, 403);
        QCOMPARE(client.get(path).status, 401);
    }
};

QTEST_GUILESS_MAIN(MoodTest)
#include "tst_mood.moc"
