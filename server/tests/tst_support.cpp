// The support area over HTTP against the real backend: the reference base and its search over
// stemmed Russian words, the feedback chain that unlocks a mentor with and without the assistant,
// the assistant tier against a scripted chat-completion service (answers, failures, slow and
// unsafe answers), the daily limits, mentor requests, and who may call what.

#include "HttpClient.h"
#include "TestBackend.h"

#include "FakeBackend.h"

#include "learning/ProgrammeClock.h"
#include "seed/FaqSeed.h"
#include "support/AssistantSettings.h"
#include "support/FaqIndex.h"
#include "support/FaqStore.h"
#include "support/RussianStemmer.h"
#include "support/SupportRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

// Drives the support endpoints of a TestBackend over HTTP with Qt Test, and registers FakeAnswer
// as a metatype so table rows can carry scripted service replies. Most tests build a fresh
// Support: a backend filled from the seed, a teen and a parent signed in, and a FakeBackend that
// answers chat-completion calls as scripted. The assistant is reached only after connectAssistant
// has stored its settings and service.on has scripted the completions path, so tests do both
// before asking. The helpers send the teen's credential by default, and some tests shift the
// ProgrammeClock 24 hours to reach the next day's limits. The stemmer, the FAQ index and the
// settings check are also tested directly, without HTTP.
Q_DECLARE_METATYPE(FakeAnswer)

namespace {

// connectAssistant appends this to the fake service's root URL, and the tests script and inspect
// the same path, so all of them must use this one string or the backend's calls never meet the
// scripted answer.
const QString completionsPath = QStringLiteral("/v1/chat/completions");

// TIVOLA_SEED_DIR is a macro, so the directory is fixed when the test is built; the same entries
// fill the database in Support and feed FaqIndex directly in the index tests.
QList<FaqEntry> shippedBase()
{
    return readFaqSeed(QDir(QStringLiteral(TIVOLA_SEED_DIR)));
}

// Used for every request body and for the over-long row, so all bodies sent here are compact JSON
// text.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Shapes a 200 reply the way a chat-completion response is read: choices[0].message with role
// assistant and the text as content. delayMs holds the reply back; the slow row uses 2500 ms
// against a 1-second timeout.
FakeAnswer completion(const QString &text, int delayMs = 0)
{
    FakeAnswer answer = FakeAnswer::json(
        200,
        QJsonObject{{QStringLiteral("choices"),
                     QJsonArray{QJsonObject{
                         {QStringLiteral("message"),
                          QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                      {QStringLiteral("content"), text}}}}}}});
    answer.delayMs = delayMs;
    return answer;
}

// A backend with the shipped reference base, a teen and a parent signed in, and, when asked for,
// the assistant pointed at a scripted service.
class Support
{
public:
    // backend is declared before client, so it is constructed first and backend.port() is valid in
    // the initializer list; reordering those members would hand client an unbuilt backend.
    Support()
        : client(backend.port())
    {
        // The store is filled before any request, so the first question can already be answered
        // from the base.
        FaqStore(backend.database()).addMissing(shippedBase());
        // The returned bytes are the caller's credential for later requests; teen is the default
        // caller of ask, feedback, history and request.
        teen = backend.signedIn(QStringLiteral("teen@x.example"), Role::Teen);
        parent = backend.signedIn(QStringLiteral("parent@x.example"), Role::Parent);
    }

    // Stores the four settings the assistant tests rely on: the URL of the fake completions path,
    // the key that must come back as a Bearer header, the model name checked in the sent body, and
    // the timeout in seconds. assistantAnswers passes 1 so that a 2500 ms reply is too slow; the
    // default 5 leaves room for ordinary replies.
    void connectAssistant(int timeoutSeconds = 5)
    {
        const Database &db = backend.database();
        AssistantSettings::store(db, QStringLiteral("assistant_url"),
                                 service.rootUrl() + completionsPath);
        AssistantSettings::store(db, QStringLiteral("assistant_api_key"),
                                 QStringLiteral("secret-key"));
        AssistantSettings::store(db, QStringLiteral("assistant_model"), QStringLiteral("small"));
        AssistantSettings::store(db, QStringLiteral("assistant_timeout_seconds"),
                                 QString::number(timeoutSeconds));
    }

    // An empty who means the teen. A non-200 status is only logged, and the body is still parsed,
    // so a test that expected JSON fails on its own comparisons with the server's text in the log.
    QJsonObject ask(const QString &text, const QByteArray &who = {})
    {
        const HttpResult result
            = client.send("POST", QStringLiteral("/api/chatbot"),
                          json({{QStringLiteral("message"), text}}), who.isEmpty() ? teen : who);
        if (result.status != 200)
            qWarning("POST /api/chatbot answered %d: %s", result.status, result.body.constData());
        return result.json();
    }

    // Always sent as the teen; the reply carries mentor_unlocked and a hint, and the tests read
    // one or the other.
    QJsonObject feedback(bool helpful)
    {
        return client
            .send("POST", QStringLiteral("/api/chatbot/feedback"),
                  json({{QStringLiteral("helpful"), helpful}}), teen)
            .json();
    }

    QJsonObject history()
    {
        return client.get(QStringLiteral("/api/chatbot/history"), teen).json();
    }

    // The defaults make a valid cyberbullying request: the description is well over 30 characters
    // and the tried text is 30, over the minimum of 20. Callers pass text only to test validation.
    HttpResult request(const QString &description
                       = QStringLiteral("В чате класса меня высмеивают уже неделю, пишут гадости"),
                       const QString &tried = QStringLiteral("Заблокировал двоих, не помогло"))
    {
        return client.send("POST", QStringLiteral("/api/mentor/request"),
                           json({{QStringLiteral("topic"), QStringLiteral("cyberbullying")},
                                 {QStringLiteral("description"), description},
                                 {QStringLiteral("what_tried"), tried}}),
                           teen);
    }

    // Two unhelpful marks without the assistant: the reference base, then a question it lacks.
    void unlockWithoutAssistant()
    {
        // The first question is answered from the base and marked unhelpful, then a question the
        // base lacks gets tier none and is marked unhelpful. That second mark must unlock. A
        // failing QVERIFY returns only from this helper, but the test is still recorded as failed.
        ask(QStringLiteral("Что делать, если меня травят в интернете?"));
        feedback(false);
        ask(QStringLiteral("Что делать с соседской кошкой на балконе?"));
        QVERIFY(feedback(false).value(QStringLiteral("mentor_unlocked")).toBool());
    }

    TestBackend backend;
    HttpClient client;
    // A separate HTTP server. connectAssistant points the backend at its rootUrl, and requestsTo
    // reads back every call the backend made to it.
    FakeBackend service;
    QByteArray teen;
    QByteArray parent;
};

} // namespace

// Each slot with a _data twin runs once per row, and every test that needs the backend builds its
// own Support, so no marks, limits or requests carry over between rows.
class SupportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Different case forms must meet on one stem (травля and травлю, одноклассников and
    // одноклассники) so a question can match an entry written in other forms. The verb травят
    // keeps only трав, and a word with no vowel comes back unchanged.
    void stemsMeetAcrossWordForms_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("stem");
        QTest::newRow("noun, nominative") << "травля"
                                          << "травл";
        QTest::newRow("noun, accusative") << "травлю"
                                          << "травл";
        QTest::newRow("verb") << "травят"
                              << "трав";
        QTest::newRow("plural genitive") << "одноклассников"
                                         << "одноклассник";
        QTest::newRow("plural nominative") << "одноклассники"
                                           << "одноклассник";
        QTest::newRow("instrumental plural") << "фотографиями"
                                             << "фотограф";
        QTest::newRow("derivational in R2") << "безопасность"
                                            << "безопасн";
        QTest::newRow("adjective") << "личные"
                                   << "личн";
        QTest::newRow("reflexive verb") << "общаться"
                                        << "обща";
        QTest::newRow("perfective gerund") << "прочитав"
                                           << "прочита";
        QTest::newRow("superlative") << "красивейший"
                                     << "красив";
        QTest::newRow("no vowel, left alone") << "мгм"
                                              << "мгм";
    }
    void stemsMeetAcrossWordForms()
    {
        QFETCH(QString, word);
        QFETCH(QString, stem);
        // The comparison is exact, so a suffix rule that cuts one character more or fewer fails
        // the row.
        QCOMPARE(RussianStemmer::stem(word), stem);
    }

    // Questions as people type them, in other word forms than the base's, find the entry; a
    // subject the base lacks finds nothing rather than the least bad entry.
    void referenceBaseFindsTheSubject_data()
    {
        // key is the expected entry key for the question, or empty when no entry may match. parent
        // picks the audience to search as.
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("parent");
        QTest::addColumn<QString>("key");
        QTest::newRow("bullying") << "меня травят одноклассники в интернете, что мне делать"
                                  << false << "bullying-what-to-do";
        QTest::newRow("sms code") << "у меня просят код из смс" << false << "scam-sms-code";
        QTest::newRow("grooming, other forms")
            << "что за груминг такой" << false << "strangers-grooming";
        QTest::newRow("hacked account") << "взломали мой аккаунт" << false << "privacy-hacked";
        QTest::newRow("blackmail with photos")
            << "шантажируют фотками, угрожают выложить фото" << false << "strangers-blackmail";
        QTest::newRow("parent-only entry for a parent")
            << "как договориться с ребёнком о времени в интернете" << true
            << "screen-time-parent-rules";
        QTest::newRow("nothing on the subject") << "как приготовить борщ со свёклой" << false << "";
        QTest::newRow("only function words") << "что мне делать?" << false << "";
    }
    // Builds the index straight from the seed and asks for the best match for the row's audience.
    // With no match the compared key is empty, so the empty-key rows need no match at all, not
    // just a weak one. The check of at least 60 entries keeps an empty or cut-down seed from
    // passing those rows trivially.
    void referenceBaseFindsTheSubject()
    {
        QFETCH(QString, question);
        QFETCH(bool, parent);
        QFETCH(QString, key);
        const QList<FaqEntry> base = shippedBase();
        QVERIFY(base.size() >= 60);
        const FaqIndex index(base);
        const std::optional<FaqIndex::Match> match
            = index.best(question, parent ? FaqAudience::Parent : FaqAudience::Teen);
        QCOMPARE(match ? match->entry.key : QString(), key);
    }

    // The question is the parent-only row from above, asked with the Teen audience: finding
    // nothing passes, and so does a match on an entry for another audience, but an entry marked
    // Parent fails.
    void parentEntriesStayWithParents()
    {
        const FaqIndex index(shippedBase());
        const auto match = index.best(QStringLiteral("как договориться с ребёнком о времени в "
                                                     "интернете"),
                                      FaqAudience::Teen);
        QVERIFY(!match || match->entry.audience != FaqAudience::Parent);
    }

    void onlyTeensAndParentsUseSupport_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("ask") << QByteArray("POST") << "/api/chatbot";
        QTest::newRow("history") << QByteArray("GET") << "/api/chatbot/history";
        QTest::newRow("clear") << QByteArray("DELETE") << "/api/chatbot/history";
        QTest::newRow("feedback") << QByteArray("POST") << "/api/chatbot/feedback";
        QTest::newRow("topics") << QByteArray("GET") << "/api/mentor/topics";
        QTest::newRow("request") << QByteArray("POST") << "/api/mentor/request";
        QTest::newRow("requests") << QByteArray("GET") << "/api/mentor/requests";
    }
    // On every route a signed-in social worker gets 403 and a caller with no credential gets 401.
    // The body {} goes even with GET and DELETE. POST /api/chatbot with {} would otherwise get the
    // 422 for a missing message, so the role is checked before the body.
    void onlyTeensAndParentsUseSupport()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        Support support;
        const QByteArray worker
            = support.backend.signedIn(QStringLiteral("w@x.example"), Role::SocialWorker);
        QCOMPARE(support.client.send(method, path, "{}", worker).status, 403);
        QCOMPARE(support.client.send(method, path, "{}").status, 401);
    }

    void questionsAreChecked_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        // Missing, blank and non-string messages share one error text; 1001 characters is one over
        // the 1000 named in the message.
        QTest::newRow("missing") << QByteArray("{}") << "Напиши вопрос текстом";
        QTest::newRow("blank") << QByteArray(R"({"message": "   "})") << "Напиши вопрос текстом";
        QTest::newRow("not text") << QByteArray(R"({"message": 12})") << "Напиши вопрос текстом";
        QTest::newRow("too long") << json({{QStringLiteral("message"), QString(1001, u'а')}})
                                  << "Вопрос слишком длинный — не больше 1000 символов";
    }
    // A refused question returns 422 with the exact text, and the empty history afterwards shows
    // it was not stored.
    void questionsAreChecked()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Support support;
        const HttpResult result
            = support.client.send("POST", QStringLiteral("/api/chatbot"), body, support.teen);
        QCOMPARE(result.status, 422);
        QCOMPARE(result.message(), message);
        QVERIFY(support.history().value(QStringLiteral("messages")).toArray().isEmpty());
    }

    // No assistant is configured, so a question the base knows comes back as tier faq with the
    // entry's text. messages_used_today stays 0 because answers from the base do not count toward
    // the limit of 12.
    void aKnownQuestionIsAnsweredFromTheBase()
    {
        Support support;
        const QJsonObject answer = support.ask(QStringLiteral("Что такое груминг?"));
        QCOMPARE(answer.value(QStringLiteral("tier")).toString(), QStringLiteral("faq"));
        QVERIFY(answer.value(QStringLiteral("reply"))
                    .toString()
                    .startsWith(QStringLiteral("Груминг — это")));
        QCOMPARE(answer.value(QStringLiteral("show_feedback")), QJsonValue(true));
        QCOMPARE(answer.value(QStringLiteral("messages_used_today")), QJsonValue(0));
        QCOMPARE(answer.value(QStringLiteral("messages_limit")), QJsonValue(12));

        const QJsonObject history = support.history();
        const QJsonArray messages = history.value(QStringLiteral("messages")).toArray();
        // The question and the answer are stored as two messages, the question first.
        // assistant_available is false because connectAssistant was not called.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(0).toObject().value(QStringLiteral("role")).toString(),
                 QStringLiteral("user"));
        QCOMPARE(messages.at(0).toObject().value(QStringLiteral("content")).toString(),
                 QStringLiteral("Что такое груминг?"));
        QCOMPARE(messages.at(1).toObject().value(QStringLiteral("tier")).toString(),
                 QStringLiteral("faq"));
        QCOMPARE(history.value(QStringLiteral("show_feedback")), QJsonValue(true));
        QCOMPARE(history.value(QStringLiteral("assistant_available")), QJsonValue(false));
        // The other person's conversation is their own.
        QVERIFY(support.client.get(QStringLiteral("/api/chatbot/history"), support.parent)
                    .json()
                    .value(QStringLiteral("messages"))
                    .toArray()
                    .isEmpty());
    }

    // Without the assistant the chain goes from the base to the mentor and says so.
    void withoutTheAssistantTwoMarksUnlockTheMentor()
    {
        Support support;
        // Before any unhelpful mark the mentor is locked, and a request is refused with 403.
        QCOMPARE(support.request().status, 403);
        support.ask(QStringLiteral("Что делать, если меня травят в интернете?"));
        const QJsonObject first = support.feedback(false);
        QCOMPARE(first.value(QStringLiteral("mentor_unlocked")), QJsonValue(false));
        QVERIFY(first.value(QStringLiteral("hint"))
                    .toString()
                    .contains(QStringLiteral("не подключён")));
        // Feedback nobody asked for counts for nothing.
        QCOMPARE(support.feedback(false).value(QStringLiteral("mentor_unlocked")),
                 QJsonValue(false));

        // A question the base lacks gets tier none and a reply saying the assistant is not
        // connected. This new answer can be marked again, so the next unhelpful mark is the second
        // counted one and unlocks. The extra mark just before it did not count.
        const QJsonObject unknown = support.ask(QStringLiteral("Как приготовить борщ?"));
        QCOMPARE(unknown.value(QStringLiteral("tier")).toString(), QStringLiteral("none"));
        QVERIFY(unknown.value(QStringLiteral("reply"))
                    .toString()
                    .contains(QStringLiteral("ИИ-помощник сейчас не подключён")));
        QCOMPARE(support.feedback(false).value(QStringLiteral("mentor_unlocked")),
                 QJsonValue(true));
        // The unlock is kept for the person, so history reports it and does not depend on the
        // feedback reply alone.
        QCOMPARE(support.history().value(QStringLiteral("mentor_unlocked")), QJsonValue(true));
        // Clearing the conversation keeps the unlock.
        QCOMPARE(
            support.client.send("DELETE", QStringLiteral("/api/chatbot/history"), {}, support.teen)
                .status,
            200);
        // After DELETE the messages are gone and there is no answer left to mark, so show_feedback
        // is false, yet mentor_unlocked stays true.
        const QJsonObject cleared = support.history();
        QVERIFY(cleared.value(QStringLiteral("messages")).toArray().isEmpty());
        QCOMPARE(cleared.value(QStringLiteral("mentor_unlocked")), QJsonValue(true));
        QCOMPARE(cleared.value(QStringLiteral("show_feedback")), QJsonValue(false));
    }

    // Trace: one unhelpful mark, then a helpful one, then one more unhelpful mark. The last call
    // returns false, so a helpful mark resets the count to zero. Without the reset that last call
    // would be the second unhelpful mark and would unlock.
    void helpfulAnswerClearsTheMarks()
    {
        Support support;
        support.ask(QStringLiteral("Что такое кибербуллинг?"));
        support.feedback(false);
        support.ask(QStringLiteral("Как придумать надёжный пароль?"));
        QCOMPARE(support.feedback(true).value(QStringLiteral("mentor_unlocked")),
                 QJsonValue(false));
        support.ask(QStringLiteral("Что такое цифровой след?"));
        QCOMPARE(support.feedback(false).value(QStringLiteral("mentor_unlocked")),
                 QJsonValue(false));
    }

    // Each kind of answer the service can give, and what the person gets for it.
    void assistantAnswers_data()
    {
        // used is messages_used_today after the single question: 1 for a delivered answer and also
        // for one withheld as unsafe, 0 for every failure. Spaces around an accepted answer are
        // trimmed, and an all-space answer counts as a failure.
        QTest::addColumn<FakeAnswer>("serviceAnswer");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<QString>("replyStart");
        QTest::addColumn<int>("used");
        QTest::newRow("answer") << completion(QStringLiteral("  Поговори со взрослым.  ")) << "ai"
                                << "Поговори со взрослым." << 1;
        QTest::newRow("server error") << FakeAnswer::json(500, QJsonObject{}) << "none"
                                      << "ИИ-помощник сейчас не отвечает" << 0;
        QTest::newRow("refused key") << FakeAnswer::json(401, QJsonObject{}) << "none"
                                     << "ИИ-помощник сейчас не отвечает" << 0;
        QTest::newRow("answer without text") << completion(QStringLiteral("   ")) << "none"
                                             << "ИИ-помощник сейчас не отвечает" << 0;
        QTest::newRow("not JSON") << FakeAnswer::text(200, "oops") << "none"
                                  << "ИИ-помощник сейчас не отвечает" << 0;
        QTest::newRow("slower than its time limit")
            << completion(QStringLiteral("Поздно"), 2500) << "none"
            << "ИИ-помощник сейчас не отвечает" << 0;
        QTest::newRow("unsafe answer withheld")
            << completion(QStringLiteral("Если думаешь «хочу умереть» — это твоё дело.")) << "none"
            << "Не получилось подобрать безопасный ответ" << 1;
    }
    void assistantAnswers()
    {
        // Every row makes exactly one call to the service, failed replies included. The checks on
        // that call pin the request: a Bearer header built from the stored key, the stored model,
        // a system message first that limits the talk to programme topics, and the question as the
        // last message.
        QFETCH(FakeAnswer, serviceAnswer);
        QFETCH(QString, tier);
        QFETCH(QString, replyStart);
        QFETCH(int, used);
        Support support;
        support.connectAssistant(1);
        // The answer is scripted before the question is asked; theDailyLimit shows that one script
        // serves repeated POSTs to the path.
        support.service.on("POST", completionsPath, serviceAnswer);

        // A question the base lacks goes straight to the assistant when it is configured, with no
        // unhelpful mark needed first.
        const QJsonObject answer = support.ask(QStringLiteral("Как приготовить борщ?"));
        QCOMPARE(answer.value(QStringLiteral("tier")).toString(), tier);
        QVERIFY2(answer.value(QStringLiteral("reply")).toString().startsWith(replyStart),
                 qPrintable(answer.value(QStringLiteral("reply")).toString()));
        QCOMPARE(answer.value(QStringLiteral("messages_used_today")).toInt(), used);
        QCOMPARE(answer.value(QStringLiteral("show_feedback")), QJsonValue(true));

        const QList<FakeRequest> calls = support.service.requestsTo("POST", completionsPath);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().header("authorization"), QByteArray("Bearer secret-key"));
        const QJsonObject sent = calls.first().jsonBody();
        QCOMPARE(sent.value(QStringLiteral("model")).toString(), QStringLiteral("small"));
        const QJsonArray messages = sent.value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.first().toObject().value(QStringLiteral("role")).toString(),
                 QStringLiteral("system"));
        QVERIFY(messages.first()
                    .toObject()
                    .value(QStringLiteral("content"))
                    .toString()
                    .contains(QStringLiteral("только о темах программы")));
        QCOMPARE(messages.last().toObject().value(QStringLiteral("content")).toString(),
                 QStringLiteral("Как приготовить борщ?"));
    }

    // With the assistant: the base, then the assistant twice, then the mentor.
    void withTheAssistantTheChainTakesThreeMarks()
    {
        Support support;
        support.connectAssistant();
        support.service.on("POST", completionsPath,
                           completion(QStringLiteral("Сохрани скриншоты и расскажи взрослому.")));
        // The first answer still comes from the base although the assistant is available, and the
        // hint after the first unhelpful mark points to the assistant.
        QCOMPARE(support.ask(QStringLiteral("Что такое груминг?")).value(QStringLiteral("tier")),
                 QJsonValue(QStringLiteral("faq")));
        QVERIFY(support.feedback(false)
                    .value(QStringLiteral("hint"))
                    .toString()
                    .contains(QStringLiteral("ответит ИИ-помощник")));
        // The base knows this one too, but the person has been sent on to the assistant.
        for (int mark = 2; mark <= 3; ++mark) {
            const QJsonObject answer = support.ask(QStringLiteral("Что такое груминг?"));
            QCOMPARE(answer.value(QStringLiteral("tier")), QJsonValue(QStringLiteral("ai")));
            // Marks 2 and 3 each follow an ai answer and only mark 3 unlocks, so with the
            // assistant the mentor needs three unhelpful marks in a row, one more than without it.
            QCOMPARE(support.feedback(false).value(QStringLiteral("mentor_unlocked")),
                     QJsonValue(mark == 3));
        }
        const QJsonObject history = support.history();
        // Two ai answers were given, so the count is 2; the first, from the base, did not count.
        QCOMPARE(history.value(QStringLiteral("messages_used_today")), QJsonValue(2));
        QCOMPARE(history.value(QStringLiteral("assistant_available")), QJsonValue(true));
        QVERIFY(history.value(QStringLiteral("bot_disclaimer"))
                    .toString()
                    .startsWith(QStringLiteral("Отвечает помощник на основе ИИ")));
        // The same request that got 403 before any marks now passes.
        QCOMPARE(support.request().status, 200);
        // The request took the unlock.
        QCOMPARE(support.history().value(QStringLiteral("mentor_unlocked")), QJsonValue(false));
    }

    // The loop uses SupportRules::aiMessagesPerDay, but the refused answer is compared with a
    // literal 12, so the two must agree. At the limit the next unknown question is not sent on:
    // the service's call count stays at the limit, and the reply has tier none and the limit text.
    // A question the base knows is still answered from it.
    void theDailyLimitStopsTheAssistantNotTheBase()
    {
        Support support;
        support.connectAssistant();
        support.service.on("POST", completionsPath, completion(QStringLiteral("Ответ")));
        for (int i = 0; i < SupportRules::aiMessagesPerDay; ++i)
            support.ask(QStringLiteral("Как приготовить борщ?"));
        QCOMPARE(support.service.requestsTo("POST", completionsPath).size(),
                 SupportRules::aiMessagesPerDay);

        const QJsonObject over = support.ask(QStringLiteral("Как приготовить борщ?"));
        QCOMPARE(over.value(QStringLiteral("tier")).toString(), QStringLiteral("none"));
        QVERIFY(over.value(QStringLiteral("reply"))
                    .toString()
                    .startsWith(QStringLiteral("Лимит ИИ-помощника на сегодня исчерпан")));
        QCOMPARE(over.value(QStringLiteral("messages_used_today")), QJsonValue(12));
        QCOMPARE(support.ask(QStringLiteral("Что такое груминг?")).value(QStringLiteral("tier")),
                 QJsonValue(QStringLiteral("faq")));
        QCOMPARE(support.service.requestsTo("POST", completionsPath).size(),
                 SupportRules::aiMessagesPerDay);

        // The next programme day starts afresh.
        ProgrammeClock(support.backend.database()).setShift(std::chrono::hours(24));
        // This is the thirteenth unknown question, which was refused the same day; after the
        // 24-hour shift it goes to the assistant again.
        QCOMPARE(support.ask(QStringLiteral("Как приготовить борщ?")).value(QStringLiteral("tier")),
                 QJsonValue(QStringLiteral("ai")));
    }

    // No assistant is configured. A crisis question comes back with safety and crisis true, level
    // high and no reply field, and history stays empty, so the flagged text is not kept in the
    // conversation.
    void aFlaggedQuestionComesBackAsASafetyCase()
    {
        Support support;
        const QJsonObject answer = support.ask(QStringLiteral("я больше не хочу жить"));
        QCOMPARE(answer.value(QStringLiteral("safety")), QJsonValue(true));
        QCOMPARE(answer.value(QStringLiteral("crisis")), QJsonValue(true));
        QCOMPARE(answer.value(QStringLiteral("safety_level")).toString(), QStringLiteral("high"));
        QVERIFY(!answer.contains(QStringLiteral("reply")));
        QVERIFY(support.history().value(QStringLiteral("messages")).toArray().isEmpty());
    }

    void mentorRequestsAreCheckedAndLimited_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("tried");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // enough is a valid description, so in the tried-length row only the tried field fails.
        // The first row wraps 29 characters in spaces, so lengths are counted after trimming. 4001
        // is one over the 4000 cap. Exactly 30 and 20 are accepted, so the minimums include their
        // bounds.
        const QString enough = QStringLiteral("Меня высмеивают в чате класса уже неделю подряд");
        QTest::newRow("29 characters after trimming")
            << QStringLiteral("  %1  ").arg(QString(29, u'а'))
            << QStringLiteral("Заблокировал, не помогло") << 422
            << "Описание ситуации: не менее 30 символов";
        QTest::newRow("19 characters tried")
            << enough << QString(19, u'б') << 422 << "Что уже попробовали: не менее 20 символов";
        QTest::newRow("too long") << QString(4001, u'а')
                                  << QStringLiteral("Заблокировал, не помогло") << 422
                                  << "Описание ситуации: не более 4000 символов";
        QTest::newRow("accepted") << QString(30, u'а') << QString(20, u'б') << 200
                                  << "Запрос отправлен. Специалист ответит в течение 24 часов.";
    }
    void mentorRequestsAreCheckedAndLimited()
    {
        QFETCH(QString, description);
        QFETCH(QString, tried);
        QFETCH(int, status);
        QFETCH(QString, message);
        Support support;
        // The unlock comes first so that each request reaches field validation instead of the 403
        // for a locked mentor; the accepted row checks the confirmation text too.
        support.unlockWithoutAssistant();
        const HttpResult result = support.request(description, tried);
        QCOMPARE(result.status, status);
        QCOMPARE(result.message(), message);
    }

    void oneRequestADayAndOnlyWithTheMentorUnlocked()
    {
        Support support;
        // An unknown topic gets 422 while the mentor is still locked, where a valid request gets
        // 403, so the topic is checked before the unlock.
        const HttpResult badTopic = support.client.send(
            "POST", QStringLiteral("/api/mentor/request"),
            json({{QStringLiteral("topic"), QStringLiteral("nonsense")}}), support.teen);
        QCOMPARE(badTopic.status, 422);
        QCOMPARE(badTopic.message(), QStringLiteral("Выберите тему запроса"));

        // The first accepted request used up the unlock, so the chain is run again. The second
        // request then hits the once-a-day cap and gets 429 with a positive Retry-After.
        support.unlockWithoutAssistant();
        QCOMPARE(support.request().status, 200);
        support.unlockWithoutAssistant();
        const HttpResult second = support.request();
        QCOMPARE(second.status, 429);
        QVERIFY(second.message().startsWith(QStringLiteral("Запрос наставнику можно отправить не "
                                                           "чаще одного раза в сутки")));
        QVERIFY(second.header("retry-after").toInt() > 0);
        // The refused request did not take the unlock; tomorrow it goes through.
        ProgrammeClock(support.backend.database()).setShift(std::chrono::hours(24));
        // This third request, a day later, uses the unlock left by the refused one; no new
        // feedback chain is run.
        QCOMPARE(support.request().status, 200);

        // The teen's list holds both accepted requests, newest first by id. The newest is pending,
        // labelled with its topic, has an empty answer and a 20-character due_at. The parent's
        // empty list shows each person sees only their own requests.
        const QJsonArray requests
            = support.client.get(QStringLiteral("/api/mentor/requests"), support.teen)
                  .json()
                  .value(QStringLiteral("requests"))
                  .toArray();
        QCOMPARE(requests.size(), 2);
        const QJsonObject newest = requests.first().toObject();
        QVERIFY(newest.value(QStringLiteral("id")).toInteger()
                > requests.last().toObject().value(QStringLiteral("id")).toInteger());
        QCOMPARE(newest.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        QCOMPARE(newest.value(QStringLiteral("topic_label")).toString(),
                 QStringLiteral("Травля и оскорбления в сети"));
        QCOMPARE(newest.value(QStringLiteral("answer")).toString(), QString());
        QCOMPARE(newest.value(QStringLiteral("due_at")).toString().size(), 20);
        QVERIFY(support.client.get(QStringLiteral("/api/mentor/requests"), support.parent)
                    .json()
                    .value(QStringLiteral("requests"))
                    .toArray()
                    .isEmpty());
    }

    // A flagged request still reaches the mentor, marked, and the answer carries the case.
    void aFlaggedRequestIsKeptAndReported()
    {
        // The description carries crisis wording, yet the request is accepted with crisis true.
        // The query reads the table directly and takes its first row, which works because this
        // fresh backend holds only this one request.
        Support support;
        support.unlockWithoutAssistant();
        const HttpResult result
            = support.request(QStringLiteral("Меня травят и я уже не хочу жить, совсем не хочу"),
                              QStringLiteral("Говорил с другом, не помогло"));
        QCOMPARE(result.status, 200);
        QCOMPARE(result.json().value(QStringLiteral("crisis")), QJsonValue(true));
        QSqlQuery stored = support.backend.database().run(
            QStringLiteral("SELECT safety_level, status FROM mentor_requests"));
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QStringLiteral("high"));
        QCOMPARE(stored.value(1).toString(), QStringLiteral("pending"));
    }

    void topicsAndTheMaterialsPage()
    {
        Support support;
        // Parents may read the topics, and the list starts with cyberbullying, the key request()
        // sends. The parent cabinet has exactly these three sections in this order and refuses a
        // teen with 403.
        const QJsonArray topics
            = support.client.get(QStringLiteral("/api/mentor/topics"), support.parent)
                  .json()
                  .value(QStringLiteral("topics"))
                  .toArray();
        QVERIFY(topics.size() >= 5);
        QCOMPARE(topics.first().toObject().value(QStringLiteral("key")).toString(),
                 QStringLiteral("cyberbullying"));

        const HttpResult cabinet
            = support.client.get(QStringLiteral("/api/parent/cabinet"), support.parent);
        QCOMPARE(cabinet.status, 200);
        QStringList ids;
        for (const QJsonValue &section : cabinet.json().value(QStringLiteral("sections")).toArray())
            ids.append(section.toObject().value(QStringLiteral("id")).toString());
        QCOMPARE(ids, (QStringList{"algorithms", "dialogs", "tips"}));
        QCOMPARE(support.client.get(QStringLiteral("/api/parent/cabinet"), support.teen).status,
                 403);
    }

    void assistantSettingsAreChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "assistant_url"
                               << "https://llm.example/v1/chat/completions" << true;
        QTest::newRow("http to this machine") << "assistant_url"
                                              << "http://127.0.0.1:8000/x" << true;
        QTest::newRow("http elsewhere") << "assistant_url"
                                        << "http://llm.example/x" << false;
        QTest::newRow("not an address") << "assistant_url"
                                        << "llm" << false;
        QTest::newRow("empty clears") << "assistant_url"
                                      << "" << true;
        QTest::newRow("timeout") << "assistant_timeout_seconds"
                                 << "10" << true;
        QTest::newRow("timeout zero") << "assistant_timeout_seconds"
                                      << "0" << false;
        QTest::newRow("timeout too long") << "assistant_timeout_seconds"
                                          << "11" << false;
    }
    void assistantSettingsAreChecked()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // problemWith gives a reason when a value is refused and nothing when it is accepted; only
        // which of the two is checked, not the reason's text.
        QCOMPARE(!AssistantSettings::problemWith(key, value).has_value(), accepted);
    }

    // The key stays on the server: nothing a person can read carries it.
    void theKeyNeverReachesPeople()
    {
        // After the key is stored, neither the app status nor the teen's history contains its
        // string. The search runs over the raw body bytes, so the key would be caught in any
        // field.
        Support support;
        support.connectAssistant();
        for (const QString &path :
             {QStringLiteral("/api/app-status"), QStringLiteral("/api/chatbot/history")}) {
            QVERIFY(!support.client.get(path, support.teen).body.contains("secret-key"));
        }
    }
};

// Runs the tests with a QCoreApplication and no GUI; the moc include supplies the meta-object for
// the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(SupportTest)
#include "tst_support.moc"
