// The anonymous sign-up calls, over HTTP against the real backend.

#include "HttpClient.h"
#include "TestBackend.h"

#include <QTest>

class RegistrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusOfAPendingRegistration_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");

        const QJsonObject none{{QStringLiteral("active"), false}};
        const QJsonObject noEmail{{QStringLiteral("message"), QStringLiteral("Укажите email")}};
        QTest::newRow("e-mail") << QByteArray(R"({"email":"new@mail.ru"})") << 200 << none;
        QTest::newRow("account already created")
            << QByteArray(R"({"email":" Teen@Mail.RU "})") << 200 << none;
        QTest::newRow("token") << QByteArray(R"({"pending_token":"abc"})") << 200 << none;
        QTest::newRow("neither") << QByteArray("{}") << 422 << noEmail;
        QTest::newRow("only blanks")
            << QByteArray(R"({"email":"  ","pending_token":" "})") << 422 << noEmail;
    }

    void statusOfAPendingRegistration()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        TestBackend backend;
        backend.addUser(QStringLiteral("teen@mail.ru"), Role::Teen, QStringLiteral("Pass-1234"));
        HttpClient client(backend.port());

        const HttpResult result = client.send(
            QByteArrayLiteral("POST"), QStringLiteral("/api/auth/register-free/status"), body);
        QCOMPARE(result.status, status);
        QCOMPARE(result.json(), answer);
    }
};

QTEST_GUILESS_MAIN(RegistrationTest)
#include "tst_registration.moc"
