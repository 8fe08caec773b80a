// The named certificates over HTTP against the real backend: issued only when earned, once per
// kind and teen, with the name checked and remembered, a readable unique code, the PDF with the
// name in its text for the owner and staff alone, and the mail that carries it.

#include "HttpClient.h"
#include "MailFile.h"
#include "TestBackend.h"

#include "certificates/CertificateEndpoints.h"
#include "mail/MailQueue.h"
#include "seed/CourseSeed.h"

#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// A programme of one teen theme with one step: finishing it finishes every theme.
const QByteArray coursesSeed = R"({
    "teen": [
        {"key": "t1", "title": "Тема", "description": "Описание", "lessons": [
            {"key": "t1-step", "title": "Шаг", "kind": "summary",
             "xp_reward": 20, "points_reward": 10}]}
    ],
    "parent": []
})";

const QRegularExpression
    codePattern(QStringLiteral("^(AMB|EMC)-[2-9A-HJKMNP-Z]{4}-[2-9A-HJKMNP-Z]{4}$"));

// The text layer of a PDF, as a reader would copy it.
QString pdfText(const QByteArray &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    pdftotext.write(pdf);
    pdftotext.closeWriteChannel();
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(pdftotext.errorString());
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

class Teens
{
public:
    Teens()
        : client(backend.port())
    {
        QTemporaryDir seed;
        QFile file(seed.filePath(QStringLiteral("courses.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(coursesSeed) != coursesSeed.size())
            qFatal("cannot write the test seed");
        file.close();
        addMissingCourses(readCourseSeed(QDir(seed.path())), backend.database());
        teen = backend.signedIn(QStringLiteral("teen@x.example"), Role::Teen);
        other = backend.signedIn(QStringLiteral("other@x.example"), Role::Teen);
        parent = backend.signedIn(QStringLiteral("parent@x.example"), Role::Parent);
        worker = backend.signedIn(QStringLiteral("worker@x.example"), Role::SocialWorker);
    }

    void name(const QString &email, const QString &displayName,
              const QVariant &certificateName = {})
    {
        backend.database().run(
            QStringLiteral("UPDATE users SET display_name = ?, certificate_name = ? "
                           "WHERE email = ?"),
            {displayName, certificateName, email});
    }

    void finishAllThemes(const QByteArray &token)
    {
        QSqlQuery query = backend.database().run(
            QStringLiteral("SELECT id FROM lessons WHERE content_key = 't1-step'"));
        QVERIFY(query.next());
        const qint64 lessonId = query.value(0).toLongLong();
        query.finish(); // an unfinished read would hold the server's connection on a snapshot
        QCOMPARE(
            client
                .send("POST", QStringLiteral("/api/lessons/%1/complete").arg(lessonId), "{}", token)
                .status,
            200);
    }

    HttpResult ask(const QByteArray &token, const QJsonObject &body = {},
                   const QString &kind = QStringLiteral("ambassador"))
    {
        return client.send("POST", QStringLiteral("/api/certificates/") + kind,
                           QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }

    TestBackend backend;
    HttpClient client;
    QByteArray teen;
    QByteArray other;
    QByteArray parent;
    QByteArray worker;
};

QJsonObject certificateOf(const HttpResult &answer)
{
    return answer.json().value(QStringLiteral("certificate")).toObject();
}

} // namespace

class CertificatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ambassadorIsEarnedByFinishingEveryThemeAndIssuedOnce()
    {
        Teens teens;
        teens.name(QStringLiteral("teen@x.example"), QStringLiteral("Смирнова Анна"));
        const HttpResult early = teens.ask(teens.teen);
        QCOMPARE(early.status, 403);
        QCOMPARE(early.message(),
                 QStringLiteral("Сертификат выдаётся после прохождения всех тем курса"));

        teens.finishAllThemes(teens.teen);
        const HttpResult issued = teens.ask(teens.teen);
        QCOMPARE(issued.status, 200);
        QCOMPARE(issued.message(), QStringLiteral("Сертификат выдан!"));
        const QJsonObject certificate = certificateOf(issued);
        const QString code = certificate.value(QStringLiteral("certificate_code")).toString();
        QVERIFY2(codePattern.match(code).hasMatch(), qPrintable(code));
        QVERIFY(code.startsWith(QStringLiteral("AMB-")));
        QCOMPARE(certificate.value(QStringLiteral("recipient_name")),
                 QJsonValue(QStringLiteral("Смирнова Анна")));

        // Asking again (a second click, another instance) answers the same certificate.
        const HttpResult again = teens.ask(teens.teen, {{"full_name", "Другое Имя"}});
        QCOMPARE(again.status, 200);
        QCOMPARE(again.message(), QStringLiteral("Сертификат уже выдан"));
        QCOMPARE(certificateOf(again), certificate);

        // The theme list now offers to open it.
        const QJsonObject ambassador = teens.client.get(QStringLiteral("/api/courses"), teens.teen)
                                           .json()
                                           .value(QStringLiteral("ambassador"))
                                           .toObject();
        QCOMPARE(ambassador.value(QStringLiteral("has_certificate")), QJsonValue(true));
        QCOMPARE(ambassador.value(QStringLiteral("certificate_id")),
                 certificate.value(QStringLiteral("id")));
        QCOMPARE(ambassador.value(QStringLiteral("certificate_code")), QJsonValue(code));
        const QJsonArray listed = teens.client.get(QStringLiteral("/api/certificates"), teens.teen)
                                      .json()
                                      .value(QStringLiteral("certificates"))
                                      .toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().toObject(), certificate);

        // One mail, with the PDF, to the teen's address.
        const MailFile mail
            = waitForMail(teens.backend.outboxDirectory(), QStringLiteral("teen@x.example"));
        QVERIFY2(mail.text().contains(code), qPrintable(mail.text()));
        QCOMPARE(mail.subject(), QStringLiteral("Ваш сертификат «Посол безопасного общения»"));
        const auto attachment = std::find_if(mail.parts.cbegin(), mail.parts.cend(), [](auto &p) {
            return p.headers.value("content-type").startsWith(QStringLiteral("application/pdf"));
        });
        QVERIFY(attachment != mail.parts.cend());
        QVERIFY(attachment->content.startsWith("%PDF"));
        QVERIFY(pdfText(attachment->content).contains(QStringLiteral("Смирнова Анна")));
        QCOMPARE(readOutbox(teens.backend.outboxDirectory()).size(), 1);
    }

    // Which name is printed: the one sent, else the profile's, and only one that looks like a
    // full name.
    void theNameIsCheckedAndRemembered_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QVariant>("certificateName");
        QTest::addColumn<QJsonValue>("fullName"); // undefined: not sent
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("printedOrProblem");

        const QJsonValue unsent(QJsonValue::Undefined);
        QTest::newRow("three-word certificate name") << "Аня" << QVariant("Смирнова Анна Павловна")
                                                     << unsent << 200 << "Смирнова Анна Павловна";
        QTest::newRow("two-word display name")
            << "Смирнова Анна" << QVariant() << unsent << 200 << "Смирнова Анна";
        QTest::newRow("one-word profile, nothing sent")
            << "Аня" << QVariant() << unsent << 422
            << "Укажите фамилию, имя и отчество для сертификата";
        QTest::newRow("one-word profile, full name sent")
            << "Аня" << QVariant() << QJsonValue("  Смирнова   Анна ") << 200 << "Смирнова Анна";
        QTest::newRow("a single-letter word") << "Аня" << QVariant() << QJsonValue("Смирнова А")
                                              << 422 << "Введите минимум фамилию и имя";
        QTest::newRow("one word sent") << "Смирнова Анна" << QVariant() << QJsonValue("Смирнова")
                                       << 422 << "Введите минимум фамилию и имя";
        QTest::newRow("too long") << "Аня" << QVariant()
                                  << QJsonValue(QStringLiteral("Смирнова ") + QString(120, u'а'))
                                  << 422 << "не длиннее 120 символов";
        QTest::newRow("a line break")
            << "Аня" << QVariant() << QJsonValue("Смирнова\nАнна") << 422 << "одна строка";
        QTest::newRow("not text") << "Аня" << QVariant() << QJsonValue(12) << 422 << "это текст";
    }

    void theNameIsCheckedAndRemembered()
    {
        QFETCH(QString, displayName);
        QFETCH(QVariant, certificateName);
        QFETCH(QJsonValue, fullName);
        QFETCH(int, status);
        QFETCH(QString, printedOrProblem);
        Teens teens;
        teens.name(QStringLiteral("teen@x.example"), displayName, certificateName);
        teens.finishAllThemes(teens.teen);
        QJsonObject body;
        if (!fullName.isUndefined())
            body.insert(QStringLiteral("full_name"), fullName);
        const HttpResult answer = teens.ask(teens.teen, body);
        QCOMPARE(answer.status, status);
        const QJsonObject me = teens.client.get(QStringLiteral("/api/auth/me"), teens.teen)
                                   .json()
                                   .value(QStringLiteral("user"))
                                   .toObject();
        if (status != 200) {
            QVERIFY2(answer.message().contains(printedOrProblem), qPrintable(answer.message()));
            QCOMPARE(me.value(QStringLiteral("certificate_name")).toString(),
                     certificateName.toString());
            return;
        }
        QCOMPARE(certificateOf(answer).value(QStringLiteral("recipient_name")).toString(),
                 printedOrProblem);
        // A name the teen typed is kept for the next certificate; a profile name stays as it was.
        QCOMPARE(me.value(QStringLiteral("certificate_name")).toString(),
                 fullName.isUndefined() ? certificateName.toString() : printedOrProblem);
    }

    void onlyTeensAskAndOnlyOwnersAndStaffDownload()
    {
        Teens teens;
        teens.name(QStringLiteral("teen@x.example"), QStringLiteral("Смирнова Анна"));
        for (const QByteArray &token : {teens.parent, teens.worker})
            QCOMPARE(teens.ask(token).status, 403);
        QCOMPARE(teens.ask({}).status, 401);
        teens.finishAllThemes(teens.teen);
        const QJsonObject certificate = certificateOf(teens.ask(teens.teen));
        const QString pdfPath = QStringLiteral("/api/certificates/%1/pdf")
                                    .arg(certificate.value(QStringLiteral("id")).toInteger());

        for (const QByteArray &token : {teens.teen, teens.worker}) {
            const HttpResult pdf = teens.client.get(pdfPath, token);
            QCOMPARE(pdf.status, 200);
            QCOMPARE(pdf.header("content-type"), QByteArray("application/pdf"));
            QVERIFY(pdf.header("content-disposition")
                        .contains("certificate_"
                                  + certificate.value("certificate_code").toString().toUtf8()));
            const QString text = pdfText(pdf.body);
            QVERIFY2(text.contains(QStringLiteral("Смирнова Анна")), qPrintable(text));
            QVERIFY2(text.contains(certificate.value("certificate_code").toString()),
                     qPrintable(text));
        }
        const HttpResult foreign = teens.client.get(pdfPath, teens.other);
        QCOMPARE(foreign.status, 403);
        QVERIFY(!foreign.body.contains("%PDF"));
        QCOMPARE(teens.client.get(pdfPath, {}).status, 401);
        QCOMPARE(
            teens.client.get(QStringLiteral("/api/certificates/999999/pdf"), teens.teen).status,
            404);
        QCOMPARE(teens.client.get(QStringLiteral("/api/certificates/x1/pdf"), teens.teen).status,
                 422);
        QCOMPARE(teens.client.get(QStringLiteral("/api/certificates"), teens.other)
                     .json()
                     .value(QStringLiteral("certificates"))
                     .toArray()
                     .size(),
                 0);
    }

    // The diary's day count comes from the mood diary; here it is handed in.
    void compassNeedsTheDiaryGoal_data()
    {
        QTest::addColumn<int>("diaryDays");
        QTest::addColumn<int>("status");
        QTest::newRow("one day short") << CertificateRules::diaryDaysGoal - 1 << 403;
        QTest::newRow("the goal") << CertificateRules::diaryDaysGoal << 200;
    }

    void compassNeedsTheDiaryGoal()
    {
        QFETCH(int, diaryDays);
        QFETCH(int, status);
        TestBackend backend;
        MailQueue mail(backend.database(), QStringLiteral("noreply@x.example"));
        qint64 askedFor = 0;
        CertificateEndpoints endpoints(backend.database(), mail, [&](qint64 userId) {
            askedFor = userId;
            return diaryDays;
        });
        Router router;
        endpoints.registerRoutes(router);
        backend.signedIn(QStringLiteral("teen@x.example"), Role::Teen);
        backend.database().run(QStringLiteral("UPDATE users SET display_name = 'Смирнова Анна'"));

        ApiRequest request;
        request.method = HttpMethod::Post;
        request.user = User{};
        request.user->id
            = backend.database()
                  .read(QStringLiteral("SELECT id FROM users"), {},
                        [](QSqlQuery &q) { return q.next() ? q.value(0) : QVariant(); })
                  .toLongLong();
        request.user->email = QStringLiteral("teen@x.example");
        request.user->displayName = QStringLiteral("Смирнова Анна");
        const RouteMatch match
            = router.match(HttpMethod::Post, QStringLiteral("/api/certificates/emotional-compass"));
        QVERIFY(match.route);
        QCOMPARE(match.route->access, Access::Teen);
        HandlerResult result = match.route->handler(request);
        if (auto *later = std::get_if<QFuture<ApiResponse>>(&result)) {
            QFutureWatcher<ApiResponse> watcher;
            watcher.setFuture(*later);
            QTRY_VERIFY_WITH_TIMEOUT(watcher.isFinished(), 30000);
            const ApiResponse finished = later->result();
            result = finished;
        }
        const ApiResponse &answer = std::get<ApiResponse>(result);
        QCOMPARE(askedFor, request.user->id);
        QCOMPARE(int(answer.status), status);
        const QJsonObject json = QJsonDocument::fromJson(answer.body).object();
        if (status == 403) {
            QCOMPARE(json.value(QStringLiteral("message")).toString(),
                     CertificateRules::notEarnedMessage(CertificateKind::EmotionalCompass));
            return;
        }
        const QString code = json.value(QStringLiteral("certificate"))
                                 .toObject()
                                 .value(QStringLiteral("certificate_code"))
                                 .toString();
        QVERIFY2(code.startsWith(QStringLiteral("EMC-")) && codePattern.match(code).hasMatch(),
                 qPrintable(code));
    }
};

QTEST_MAIN(CertificatesTest)
#include "tst_certificates.moc"
