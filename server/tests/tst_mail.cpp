// The mail component: messages queued in the database leave as one private .eml file each or
// through an SMTP relay, failed deliveries wait longer each time, and any number of senders on
// one database deliver every message exactly once.

#include "MailFile.h"
#include "TestDatabase.h"

#include "db/Database.h"
#include "mail/MailOutbox.h"
#include "mail/MailQueue.h"
#include "mail/MailSender.h"
#include "mail/OutboxFolder.h"
#include "mail/SmtpRelay.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// The sender address for both the queue and the relay; the tests look for it in the From header
// and in MAIL FROM.
const QString fromAddress = QStringLiteral("no-reply@demo.tivola.ru");

// Subject and text carry the number, so messages made in a loop differ; the message has no
// attachments.
MailMessage letter(const QString &to, int number = 0)
{
    return MailMessage{to,
                       QStringLiteral("Письмо %1").arg(number),
                       QStringLiteral("Текст письма %1").arg(number),
                       {}};
}

// Just enough of an SMTP relay for libcurl: one message a connection, the whole dialogue kept.
class FakeRelay : public QObject
{
public:
    explicit FakeRelay(QByteArray answerToData)
        : m_answerToData(std::move(answerToData))
    {
        // Each new connection is greeted with 220 at once, and from then on every readyRead hands
        // its socket to serve.
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Qt makes the pending socket a child of the server, so it is deleted together with
            // the server.
            QTcpSocket *client = m_server.nextPendingConnection();
            client->write("220 fake relay\r\n");
            QObject::connect(client, &QTcpSocket::readyRead, this,
                             [this, client] { serve(client); });
        });
        // Port 0 lets the system pick a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    const QByteArray &dialogue() const { return m_dialogue; }
    bool finished() const { return m_finished; }

private:
    void serve(QTcpSocket *client)
    {
        // Only whole lines are taken; a partial line stays buffered until the next readyRead.
        while (client->canReadLine()) {
            const QByteArray line = client->readLine();
            m_dialogue += line;
            // Between DATA and the lone dot line, lines are only recorded; the dot ends the
            // message, marks it finished and gets the configured answer, such as 250 or 451.
            if (m_inData) {
                if (line == ".\r\n") {
                    m_inData = false;
                    m_finished = true;
                    client->write(m_answerToData + "\r\n");
                }
                continue;
            }
            // Trimming drops the CRLF before the command is matched.
            client->write(answerTo(line.trimmed()));
        }
    }

    QByteArray answerTo(const QByteArray &command)
    {
        // Advertising AUTH PLAIN makes the client log in when credentials are set; a bare AUTH
        // PLAIN gets an empty 334 challenge, and the credential line that follows falls through to
        // the last answer.
        if (command.startsWith("EHLO"))
            return "250-fake relay\r\n250 AUTH PLAIN\r\n";
        if (command == "AUTH PLAIN")
            return "334 \r\n";
        if (command == "DATA") {
            m_inData = true;
            return "354 go on\r\n";
        }
        if (command == "QUIT")
            return "221 bye\r\n";
        if (command.startsWith("MAIL") || command.startsWith("RCPT"))
            return "250 ok\r\n";
        // Any other line, known or not, also gets 235.
        return "235 accepted\r\n"; // the credentials after AUTH PLAIN
    }

    QTcpServer m_server;
    QByteArray m_answerToData;
    QByteArray m_dialogue;
    bool m_inData = false;
    bool m_finished = false;
};

} // namespace

class MailTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A fresh store for every test; the optional lets init and cleanup decide exactly when it
        // is made and removed.
        m_store.emplace();
        m_database = std::make_unique<Database>(m_store->address());
        m_queue = std::make_unique<MailQueue>(*m_database, fromAddress);
    }

    void cleanup()
    {
        // Torn down in reverse: the queue uses the database, which uses the store.
        m_queue.reset();
        m_database.reset();
        m_store.reset();
    }

    void aMessageBecomesOnePrivateEmlFile()
    {
        const QString folder = m_store->filePath(QStringLiteral("outbox"));
        MailSender mailer(m_store->address(), std::make_unique<OutboxFolder>(folder));
        // Wiring queued to deliverSoon lets the enqueue below start a delivery.
        connect(m_queue.get(), &MailQueue::queued, &mailer, &MailSender::deliverSoon);

        // The explicit length keeps the bytes after the embedded NUL; the bare LF and the line
        // holding only a dot check that the attachment survives the mail encoding unchanged.
        const QByteArray pdf("%PDF-1.4\r\n\0binary\n.\r\n", 22);
        const QString subject
            = QStringLiteral("Сертификат амбассадора безопасного интернета «Тиволы» 🎓");
        m_queue->enqueue({QStringLiteral("teen@mail.ru"),
                          subject,
                          QStringLiteral("Поздравляем!\nСертификат во вложении."),
                          {{QStringLiteral("сертификат №1.pdf"), "application/pdf", pdf}}});

        const MailFile mail = waitForMail(folder, QStringLiteral("teen@mail.ru"));
        QCOMPARE(mail.subject(), subject);
        QVERIFY(mail.headers.value("from").endsWith(QStringLiteral("<%1>").arg(fromAddress)));
        QVERIFY(mail.headers.value("message-id").endsWith(QStringLiteral("@demo.tivola.ru>")));
        // The plain LF of the body comes out as CRLF in the text part.
        QCOMPARE(mail.text(), QStringLiteral("Поздравляем!\r\nСертификат во вложении."));
        QCOMPARE(mail.parts.size(), 2);
        QCOMPARE(mail.parts.at(1).content, pdf);
        // The file name is written in the percent-encoded UTF-8 form of filename*; only its start
        // is checked.
        QVERIFY(mail.parts.at(1)
                    .headers.value("content-disposition")
                    .contains(QStringLiteral("filename*=UTF-8''%D1%81")));

        const QDir outbox(folder);
        // Hidden files are listed too, so a leftover temporary file next to the .eml would fail
        // this.
        QCOMPARE(outbox.entryList(QDir::Files | QDir::Hidden), QStringList{mail.fileName});
        // Only the owner's read and write bits, with no group or other access.
        QCOMPARE(QFile::permissions(outbox.filePath(mail.fileName)),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser);
        // The row may turn sent after the file appears, so the state is awaited rather than read
        // once.
        QVERIFY(QTest::qWaitFor([&] { return state(1) == QStringLiteral("sent"); }));
        // Codes in mail bodies do not stay in the database once delivered.
        QSqlQuery content = m_database->run(QStringLiteral("SELECT content FROM mail_outbox"));
        QVERIFY(content.next());
        QVERIFY(content.value(0).isNull());
    }

    void twoSendersDeliverEveryMessageExactlyOnce()
    {
        // Forty messages against two senders polling every 20 ms on the same database.
        constexpr int messages = 40;
        for (int number = 0; number < messages; ++number)
            m_queue->enqueue(letter(QStringLiteral("reader%1@mail.ru").arg(number), number));

        const QString first = m_store->filePath(QStringLiteral("first"));
        const QString second = m_store->filePath(QStringLiteral("second"));
        {
            MailSender one(m_store->address(), std::make_unique<OutboxFolder>(first), 20ms);
            MailSender two(m_store->address(), std::make_unique<OutboxFolder>(second), 20ms);
            QVERIFY(QTest::qWaitFor(
                [&] { return count(QStringLiteral("state = 'sent'")) == messages; }, 20000));
        }
        QStringList delivered = QDir(first).entryList({QStringLiteral("*.eml")});
        delivered += QDir(second).entryList({QStringLiteral("*.eml")});
        // Forty files both before and after removing duplicate names, and every row at one
        // attempt, show that no message was taken by both senders.
        QCOMPARE(delivered.size(), messages);
        delivered.removeDuplicates();
        QCOMPARE(delivered.size(), messages);
        QCOMPARE(count(QStringLiteral("attempts = 1")), messages);
    }

    void anAbandonedClaimIsTakenOverOnlyWhenItsLeaseRunsOut()
    {
        m_queue->enqueue(letter(QStringLiteral("abandoned@mail.ru")));
        m_queue->enqueue(letter(QStringLiteral("in-progress@mail.ru")));
        // What a sender that died mid-delivery, and one still working, leave behind.
        m_database->run(QStringLiteral("UPDATE mail_outbox SET state = 'sending', attempts = 1, "
                                       "claim_token = 'gone', lease_until = ? WHERE id = 1"),
                        {QStringLiteral("2000-01-01T00:00:00Z")});
        // Row 1's lease ended long ago; row 2's runs far into the future, as a live sender's
        // would.
        m_database->run(QStringLiteral("UPDATE mail_outbox SET state = 'sending', attempts = 1, "
                                       "claim_token = 'busy', lease_until = ? WHERE id = 2"),
                        {QStringLiteral("2999-01-01T00:00:00Z")});

        const QString folder = m_store->filePath(QStringLiteral("outbox"));
        MailSender mailer(m_store->address(), std::make_unique<OutboxFolder>(folder), 20ms);
        QVERIFY(!waitForMail(folder, QStringLiteral("abandoned@mail.ru")).fileName.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return state(1) == QStringLiteral("sent"); }));
        // A hundred milliseconds is several 20 ms rounds in which the sender could take row 2 if
        // leases were ignored.
        QTest::qWait(100);
        QCOMPARE(state(2), QStringLiteral("sending"));
        // Only the abandoned message reached the folder.
        QCOMPARE(readOutbox(folder).size(), 1);
    }

    void failedDeliveriesWaitLongerEachTimeThenStop()
    {
        // A folder that cannot be made: root may write anywhere, but not below a file.
        QFile blocker(m_store->filePath(QStringLiteral("blocker")));
        // The blocker is an empty regular file, so the outbox path below it cannot be created and
        // every delivery fails.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MailSender mailer(m_store->address(),
                          std::make_unique<OutboxFolder>(blocker.fileName() + "/outbox"), 20ms);
        m_queue->enqueue(letter(QStringLiteral("later@mail.ru")));

        // Each failure returns the row to queued with a pause that doubles: 30, 60 and then 120
        // seconds after the first three attempts.
        for (const auto &[attempt, pause] :
             {std::pair(1, 30), std::pair(2, 60), std::pair(3, 120)}) {
            QVERIFY(QTest::qWaitFor([&] {
                return count(QStringLiteral("attempts = %1 AND state = 'queued'").arg(attempt))
                    == 1;
            }));
            const qint64 waits = secondsUntilNextAttempt();
            // The window allows up to three seconds between the failure and this check; after the
            // second attempt, for example, 58, 59 or 60 is accepted.
            QVERIFY2(waits > pause - 3 && waits <= pause, qPrintable(QString::number(waits)));
            // Moving next_attempt_at into the past lets the sender retry at once instead of
            // waiting out the pause.
            makeDue();
        }

        // Setting attempts one below the limit makes the next failure the last.
        m_database->run(QStringLiteral("UPDATE mail_outbox SET attempts = ?"),
                        {MailOutbox::attemptsBeforeGivingUp - 1});
        makeDue();
        QVERIFY(QTest::qWaitFor([&] { return state(1) == QStringLiteral("failed"); }));
        QSqlQuery kept
            = m_database->run(QStringLiteral("SELECT last_error, content FROM mail_outbox"));
        QVERIFY(kept.next());
        QVERIFY(kept.value(0).toString().contains(QStringLiteral("cannot create")));
        // A failed message keeps its content, unlike a sent one.
        QVERIFY(!kept.value(1).toByteArray().isEmpty()); // kept for the operator
    }

    void aRelayGetsTheMessageWithItsCredentials()
    {
        FakeRelay relay("250 queued");
        // The URL points at the fake relay's port, with a user name and password for AUTH PLAIN.
        SmtpSettings smtp{QUrl(QStringLiteral("smtp://127.0.0.1:%1").arg(relay.port())),
                          QStringLiteral("relay-user"), QStringLiteral("relay-secret")};
        MailSender mailer(m_store->address(), std::make_unique<SmtpRelay>(smtp, fromAddress), 20ms);
        m_queue->enqueue(letter(QStringLiteral("reader@mail.ru"), 7));

        QVERIFY(QTest::qWaitFor([&] { return state(1) == QStringLiteral("sent"); }, 10000));
        const QByteArray dialogue = relay.dialogue();
        QVERIFY2(dialogue.contains("MAIL FROM:<no-reply@demo.tivola.ru>"), dialogue);
        QVERIFY2(dialogue.contains("RCPT TO:<reader@mail.ru>"), dialogue);
        // AUTH PLAIN sends, in base64, a NUL, the user, a NUL and the password: 1 + 10 + 1 + 12 =
        // 24 bytes, hence the explicit length.
        QVERIFY2(dialogue.contains(QByteArray("\0relay-user\0relay-secret", 24).toBase64()),
                 dialogue);
        // Adding 6 skips "DATA\r\n"; if DATA were missing, indexOf gives -1 and start is 5, which
        // the check below rejects. The slice keeps the message's last CRLF and drops the dot line.
        const qsizetype start = dialogue.indexOf("DATA\r\n") + 6;
        const qsizetype end = dialogue.indexOf("\r\n.\r\n", start);
        QVERIFY(start > 6 && end > start);
        QCOMPARE(MailFile::parse(dialogue.mid(start, end - start + 2)).text(),
                 QStringLiteral("Текст письма 7"));
    }

    void aRelayThatRefusesGetsTheMessageAgainLater()
    {
        FakeRelay relay("451 try again later");
        // No user or password this time.
        SmtpSettings smtp{QUrl(QStringLiteral("smtp://127.0.0.1:%1").arg(relay.port())), {}, {}};
        MailSender mailer(m_store->address(), std::make_unique<SmtpRelay>(smtp, fromAddress), 20ms);
        m_queue->enqueue(letter(QStringLiteral("reader@mail.ru")));

        QVERIFY(QTest::qWaitFor(
            [&] { return count(QStringLiteral("attempts = 1 AND state = 'queued'")) == 1; },
            10000));
        // finished shows the 451 came after the whole message was sent, not on connecting.
        QVERIFY(relay.finished());
        QSqlQuery problem = m_database->run(QStringLiteral("SELECT last_error FROM mail_outbox"));
        QVERIFY(problem.next());
        // The relay's refusal is stored as the last error, prefixed with SMTP:.
        QVERIFY2(problem.value(0).toString().startsWith(QStringLiteral("SMTP:")),
                 qPrintable(problem.value(0).toString()));
    }

private:
    QString state(qint64 id) const
    {
        QSqlQuery row
            = m_database->run(QStringLiteral("SELECT state FROM mail_outbox WHERE id = ?"), {id});
        // An empty string when no row has that id.
        return row.next() ? row.value(0).toString() : QString();
    }

    // condition is made by this suite.
    int count(const QString &condition) const
    {
        // -1 when the query gives no row, which tells it apart from a real count of zero.
        QSqlQuery rows = m_database->run(QStringLiteral("SELECT COUNT(*) FROM mail_outbox WHERE ")
                                         + condition);
        return rows.next() ? rows.value(0).toInt() : -1;
    }

    qint64 secondsUntilNextAttempt() const
    {
        // Reads the first row only; the tests that call it hold a single message. A time already
        // past gives a negative count.
        QSqlQuery row = m_database->run(QStringLiteral("SELECT next_attempt_at FROM mail_outbox"));
        row.next();
        return QDateTime::currentDateTimeUtc().secsTo(
            QDateTime::fromString(row.value(0).toString(), Qt::ISODate));
    }

    void makeDue() const
    {
        // Applies to every row, so any waiting message becomes due.
        m_database->run(QStringLiteral("UPDATE mail_outbox SET next_attempt_at = ?"),
                        {QStringLiteral("2000-01-01T00:00:00Z")});
    }

    std::optional<TestDatabase> m_store;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<MailQueue> m_queue;
};

QTEST_GUILESS_MAIN(MailTest)
#include "tst_mail.moc"
