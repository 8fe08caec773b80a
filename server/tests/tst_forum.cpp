// The parents' forum over HTTP against the real backend: who may read and write, the screening of
// posts, reports and their threshold, deletions and restrictions, each checked on the server.

#include "HttpClient.h"
#include "TestBackend.h"

#include "accounts/UserStore.h"
#include "db/StoredTime.h"
#include "forum/ForumStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTest>

// Registers Role with Qt's metatype system so that a QTest data column can carry it and QFETCH can
// read it back in onlyParentsAndStaffReachTheForum.
Q_DECLARE_METATYPE(Role)

namespace {

// Turns a request body into compact JSON. send calls it for every verb except GET and DELETE, so
// an empty default object still goes out as "{}".
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Every test function, and every data row of a data-driven one, gets a fresh backend and three
// signed-in accounts from init. Posts, reports and restrictions therefore never carry over from
// one case to the next.
class ForumTest : public QObject
{
    Q_OBJECT

private:
    // Created in init and released in cleanup. The client is built on the backend's port and is
    // torn down first.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<HttpClient> m_client;
    // These hold what signedIn returned for the two parent accounts and the social worker. send
    // passes them on unchanged as its `who` argument.
    QByteArray m_parent;
    QByteArray m_otherParent;
    QByteArray m_worker;

    // Reads the account id straight from the database, not over HTTP. The result of findByEmail is
    // dereferenced without a check, so pass only e-mails that init has signed in.
    qint64 userId(const QString &email) const
    {
        return UserStore(m_backend->database()).findByEmail(email)->id;
    }

    // Puts /api in front of every path. GET and DELETE are sent with an empty body; any other verb
    // gets the JSON of `body`.
    HttpResult send(const QByteArray &verb, const QString &path, const QByteArray &who,
                    const QJsonObject &body = {})
    {
        return m_client->send(verb, QStringLiteral("/api") + path,
                              verb == "GET" || verb == "DELETE" ? QByteArray() : json(body), who);
    }

    // Creates a topic in the parent category and returns its id. The default title and text are
    // valid, so callers pass only what their test varies. A refusal calls qFatal, which stops the
    // whole run rather than failing one test, because no caller can go on without an id.
    qint64 publish(const QByteArray &who, const QString &title = QStringLiteral("Как быть?"),
                   const QString &content = QStringLiteral("Сын играет ночами."))
    {
        const HttpResult created = send("POST", QStringLiteral("/forum/posts"), who,
                                        {{QStringLiteral("title"), title},
                                         {QStringLiteral("content"), content},
                                         {QStringLiteral("category"), QStringLiteral("parent")}});
        if (created.status != 200)
            qFatal("publishing failed: %d %s", created.status, qPrintable(created.message()));
        return created.json().value(QStringLiteral("id")).toInteger();
    }

    // Returns the single-post answer as `who` sees it. Tests read its "post", "comments" and
    // "report_threshold" fields.
    QJsonObject detail(qint64 postId, const QByteArray &who)
    {
        return send("GET", QStringLiteral("/forum/posts/%1").arg(postId), who).json();
    }

private Q_SLOTS:
    // QtTest calls this before each test function and before each data row. Every case starts with
    // an empty forum and the same three accounts.
    void init()
    {
        m_backend = std::make_unique<TestBackend>();
        m_client = std::make_unique<HttpClient>(m_backend->port());
        m_parent = m_backend->signedIn(QStringLiteral("parent@x.example"), Role::Parent);
        m_otherParent = m_backend->signedIn(QStringLiteral("other@x.example"), Role::Parent);
        m_worker = m_backend->signedIn(QStringLiteral("worker@x.example"), Role::SocialWorker);
    }

    // The client goes before the backend it connects to.
    void cleanup()
    {
        m_client.reset();
        m_backend.reset();
    }

    // Only the teen row expects 403. Parent, social worker and moderator all expect 200.
    void onlyParentsAndStaffReachTheForum_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<int>("status");
        QTest::newRow("teen") << Role::Teen << 403;
        QTest::newRow("parent") << Role::Parent << 200;
        QTest::newRow("social worker") << Role::SocialWorker << 200;
        QTest::newRow("moderator") << Role::Moderator << 200;
    }

    void onlyParentsAndStaffReachTheForum()
    {
        QFETCH(Role, role);
        QFETCH(int, status);
        // Each row signs in one more account with that row's role, because init creates no teen
        // and no moderator.
        const QByteArray who = m_backend->signedIn(QStringLiteral("who@x.example"), role);
        QCOMPARE(send("GET", QStringLiteral("/forum/posts?category=parent"), who).status, status);
        // This check does not depend on the row. Even a parent who may use the forum gets 422 when
        // asking for the teen category, so the category is validated on its own terms.
        QCOMPARE(send("GET", QStringLiteral("/forum/posts?category=teen"), m_parent).status, 422);
    }

    // Staff topics carry the author's role for the badge; a pinned topic leads the list.
    void listShowsAuthorsRolesAndPinnedFirst()
    {
        // Both topics come first from publish. The older parent topic is then pinned directly in
        // the database. It must still lead the list ahead of the newer worker topic, which shows
        // that pinning, not age, decides the order.
        const qint64 parentPost = publish(m_parent);
        const qint64 workerPost = publish(m_worker, QStringLiteral("Вопрос специалисту"));
        m_backend->database().run(
            QStringLiteral("UPDATE forum_posts SET is_pinned = 1 WHERE id = ?"), {parentPost});

        const QJsonArray posts
            = send("GET", QStringLiteral("/forum/posts?category=parent"), m_parent)
                  .json()
                  .value(QStringLiteral("posts"))
                  .toArray();
        // Only the two topics published above exist, because init started from an empty forum.
        QCOMPARE(posts.size(), 2);
        const QJsonObject first = posts.at(0).toObject();
        QCOMPARE(first.value(QStringLiteral("id")).toInteger(), parentPost);
        QCOMPARE(first.value(QStringLiteral("is_pinned")), QJsonValue(true));
        // author_role is reported for the parent's topic as well as the staff topic, each with its
        // own role name.
        QCOMPARE(first.value(QStringLiteral("author_role")).toString(), QStringLiteral("parent"));
        const QJsonObject second = posts.at(1).toObject();
        QCOMPARE(second.value(QStringLiteral("id")).toInteger(), workerPost);
        QCOMPARE(second.value(QStringLiteral("author_role")).toString(),
                 QStringLiteral("social_worker"));
        // A topic with no replies reports a comment_count of zero rather than leaving the field
        // out.
        QCOMPARE(second.value(QStringLiteral("comment_count")).toInt(), 0);
    }

    // Each row pairs a body that must be refused with the exact 422 message. "blank title" shows
    // the title is trimmed before the emptiness check. The long title is 201 characters, one past
    // the 200-character limit the message names.
    void writingIsBounded_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank title")
            << QJsonObject{{"title", "  "}, {"content", "Текст"}} << "Заполните поле «Заголовок»";
        QTest::newRow("no text") << QJsonObject{{"title", "Тема"}} << "Заполните поле «Текст»";
        QTest::newRow("title too long")
            << QJsonObject{{"title", QString(201, QLatin1Char('a'))}, {"content", "Текст"}}
            << "Поле «Заголовок» длиннее 200 символов";
        // postsAndCommentsAreScreened publishes with no category field at all and gets 200. So
        // only an explicit category other than the parent one is refused here.
        QTest::newRow("other category")
            << QJsonObject{{"title", "Тема"}, {"content", "Текст"}, {"category", "teen"}}
            << "Такого раздела форума нет";
    }

    void writingIsBounded()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        // m_parent is allowed to write, so the 422 comes from validating the body, not from any
        // restriction.
        const HttpResult refused = send("POST", QStringLiteral("/forum/posts"), m_parent, body);
        QCOMPARE(refused.status, 422);
        QCOMPARE(refused.message(), message);
    }

    // Acute danger is not published and comes back as the crisis payload; elevated concern is
    // published with the calm one; an ordinary text carries no safety fields.
    void postsAndCommentsAreScreened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("published");
        QTest::addColumn<QJsonValue>("crisis");
        QTest::newRow("acute") << "Я больше не хочу жить" << false << QJsonValue(true);
        QTest::newRow("elevated") << "Не могу больше, ненавижу себя" << true << QJsonValue(false);
        QTest::newRow("ordinary") << "Как ограничить игры?" << true
                                  << QJsonValue(QJsonValue::Undefined);
    }

    // The same text is sent first as a topic and then as a comment. This shows that posts and
    // comments are screened alike and get the same crisis field back.
    void postsAndCommentsAreScreened()
    {
        QFETCH(QString, text);
        QFETCH(bool, published);
        QFETCH(QJsonValue, crisis);
        // Even acute text is answered with 200. Refusal shows only in the published and crisis
        // fields, not in the status.
        const HttpResult post = send("POST", QStringLiteral("/forum/posts"), m_parent,
                                     {{QStringLiteral("title"), QStringLiteral("Помогите")},
                                      {QStringLiteral("content"), text}});
        QCOMPARE(post.status, 200);
        QCOMPARE(post.json().value(QStringLiteral("published")).toBool(), published);
        QCOMPARE(post.json().value(QStringLiteral("crisis")), crisis);
        // "safety" is expected to be true exactly when crisis is present: for the acute and
        // elevated rows, but not the ordinary one.
        QCOMPARE(post.json().value(QStringLiteral("safety")).toBool(), !crisis.isUndefined());

        // The comment goes on a fresh topic by the other parent. The number of comments on that
        // topic then shows whether the screened comment was stored: 1 for elevated and ordinary
        // text, 0 for acute.
        const qint64 postId = publish(m_otherParent);
        const HttpResult comment
            = send("POST", QStringLiteral("/forum/posts/%1/comments").arg(postId), m_parent,
                   {{QStringLiteral("content"), text}});
        QCOMPARE(comment.status, 200);
        QCOMPARE(comment.json().value(QStringLiteral("crisis")), crisis);
        QCOMPARE(detail(postId, m_parent).value(QStringLiteral("comments")).toArray().size(),
                 published ? 1 : 0);
    }

    // Five different parents remove a post; nobody counts twice, nor on their own post.
    void fiveReportsRemoveThePost()
    {
        const qint64 postId = publish(m_parent);
        const QString report = QStringLiteral("/forum/posts/%1/report").arg(postId);
        // The detail answer exposes the threshold, and the loop below uses the same number, 5.
        QCOMPARE(detail(postId, m_parent).value(QStringLiteral("report_threshold")).toInt(), 5);

        // The author's own report is refused before anything is counted. It is sent with the empty
        // "{}" body, since no reason is given.
        const HttpResult own = send("POST", report, m_parent);
        QCOMPARE(own.status, 422);
        QCOMPARE(own.message(), QStringLiteral("Нельзя пожаловаться на свой пост"));

        // Each pass signs in a new parent, so the five reports come from five distinct accounts.
        // Report i expects remaining_until_removal of 5 − i, which runs 4, 3, 2, 1, 0. Only the
        // fifth sets auto_deleted.
        for (int i = 1; i <= 5; ++i) {
            const QByteArray reporter
                = m_backend->signedIn(QStringLiteral("reporter%1@x.example").arg(i), Role::Parent);
            const HttpResult reported = send(
                "POST", report, reporter, {{QStringLiteral("reason"), QStringLiteral("Реклама")}});
            QCOMPARE(reported.status, 200);
            QCOMPARE(reported.json().value(QStringLiteral("auto_deleted")).toBool(), i == 5);
            QCOMPARE(reported.json().value(QStringLiteral("remaining_until_removal")).toInt(),
                     5 - i);
            // Only after the first report does the same reporter try again. The 422 refusal,
            // together with a report_count still at 1, shows the repeat was not counted.
            // user_has_reported is true for that reporter.
            if (i == 1) {
                const HttpResult again = send("POST", report, reporter);
                QCOMPARE(again.status, 422);
                QCOMPARE(again.message(), QStringLiteral("Вы уже пожаловались на этот пост"));
                const QJsonObject post
                    = detail(postId, reporter).value(QStringLiteral("post")).toObject();
                QCOMPARE(post.value(QStringLiteral("report_count")).toInt(), 1);
                QCOMPARE(post.value(QStringLiteral("user_has_reported")), QJsonValue(true));
            }
        }
        // After the fifth report the topic is gone for everyone, its author included.
        QCOMPARE(send("GET", QStringLiteral("/forum/posts/%1").arg(postId), m_parent).status, 404);
    }

    // Authors delete their own posts and comments; other parents cannot, staff always can.
    void deletionBelongsToAuthorsAndStaff_data()
    {
        // The deleter column holds a name, not a credential. The test body turns it into one
        // through the `who` hash, built from the members that init fills.
        QTest::addColumn<QString>("deleter");
        QTest::addColumn<int>("status");
        QTest::newRow("author") << "parent" << 200;
        QTest::newRow("another parent") << "other" << 403;
        QTest::newRow("social worker") << "worker" << 200;
    }

    void deletionBelongsToAuthorsAndStaff()
    {
        QFETCH(QString, deleter);
        QFETCH(int, status);
        const QHash<QString, QByteArray> who{
            {"parent", m_parent}, {"other", m_otherParent}, {"worker", m_worker}};
        // Two topics are needed. The author's own topic is the one to delete. The other parent's
        // topic carries the author's comment, so comment deletion targets the author's comment on
        // someone else's topic.
        const qint64 postId = publish(m_parent);
        const qint64 otherPost = publish(m_otherParent);
        send("POST", QStringLiteral("/forum/posts/%1/comments").arg(otherPost), m_parent,
             {{QStringLiteral("content"), QStringLiteral("Держитесь!")}});
        // The comment just written is the only one on otherPost, so it sits at index 0.
        const qint64 commentId = detail(otherPost, m_parent)
                                     .value(QStringLiteral("comments"))
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value(QStringLiteral("id"))
                                     .toInteger();

        // The comment and the topic both belong to m_parent, so one expected status fits both
        // deletions: 200 for the author and the social worker, 403 for the other parent.
        QCOMPARE(
            send("DELETE", QStringLiteral("/forum/comments/%1").arg(commentId), who.value(deleter))
                .status,
            status);
        QCOMPARE(send("DELETE", QStringLiteral("/forum/posts/%1").arg(postId), who.value(deleter))
                     .status,
                 status);
        // A successful deletion makes the topic 404 even for its author. A refused one leaves it
        // readable.
        QCOMPARE(send("GET", QStringLiteral("/forum/posts/%1").arg(postId), m_parent).status,
                 status == 200 ? 404 : 200);
    }

    // Only staff restrict; a read-only parent is refused with the reason and sees the date in
    // the user record; once the date has passed they write again. Staff cannot be restricted.
    void restrictionsAreStaffsAndStopWriting()
    {
        // The restriction route takes a numeric user id, so the id is read from the database.
        const qint64 parentId = userId(QStringLiteral("parent@x.example"));
        const QString ban = QStringLiteral("/forum/users/%1/ban").arg(parentId);
        const QJsonObject readonly{{QStringLiteral("type"), QStringLiteral("readonly")}};
        // Three refusals come before any restriction is applied. A parent may not restrict anyone
        // (403), "mute" is not an accepted type (422), and the worker may not restrict a staff
        // account, here their own (403).
        QCOMPARE(send("POST", ban, m_otherParent, readonly).status, 403);
        QCOMPARE(
            send("POST", ban, m_worker, {{QStringLiteral("type"), QStringLiteral("mute")}}).status,
            422);
        QCOMPARE(send("POST",
                      QStringLiteral("/forum/users/%1/ban")
                          .arg(userId(QStringLiteral("worker@x.example"))),
                      m_worker, readonly)
                     .status,
                 403);

        const qint64 postId = publish(m_otherParent);
        const QString comments = QStringLiteral("/forum/posts/%1/comments").arg(postId);
        const QJsonObject comment{{QStringLiteral("content"), QStringLiteral("Спасибо")}};
        // Only this call actually applies the read-only restriction. Its message must mention
        // reading only.
        const HttpResult banned = send("POST", ban, m_worker, readonly);
        QCOMPARE(banned.status, 200);
        QVERIFY(banned.message().contains(QStringLiteral("только читать")));

        const QJsonObject me
            = send("GET", QStringLiteral("/auth/me"), m_parent).json().value("user").toObject();
        QCOMPARE(me.value(QStringLiteral("forum_readonly")), QJsonValue(true));
        const QDateTime until
            = fromStoredTime(me.value(QStringLiteral("community_banned_until")).toString());
        // The restriction is expected to end about seven days from now. A tolerance of one day
        // either way absorbs how daysTo counts calendar dates.
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().daysTo(until) - 7) <= 1);
        const HttpResult refused = send("POST", comments, m_parent, comment);
        QCOMPARE(refused.status, 403);
        // The refusal must name the end date in the same dd.MM.yyyy form the test builds from
        // community_banned_until.
        QVERIFY2(refused.message().contains(until.toString(QStringLiteral("dd.MM.yyyy"))),
                 qPrintable(refused.message()));
        // Staff keep writing on the same topic while the parent is restricted.
        QCOMPARE(send("POST", comments, m_worker, comment).status, 200);

        // The end time is moved a minute into the past directly in the database. The next comment
        // then shows that an expired restriction stops blocking, without waiting a week.
        m_backend->database().run(
            QStringLiteral("UPDATE users SET community_banned_until = ? WHERE id = ?"),
            {storedTime(QDateTime::currentDateTimeUtc().addSecs(-60)), parentId});
        QCOMPARE(send("POST", comments, m_parent, comment).status, 200);

        // A permanent block is applied on top of the expired read-only one.
        QCOMPARE(
            send("POST", ban, m_worker, {{QStringLiteral("type"), QStringLiteral("permanent")}})
                .status,
            200);
        const QJsonObject bannedMe
            = send("GET", QStringLiteral("/auth/me"), m_parent).json().value("user").toObject();
        // This flag is compared as the integer 1, not as a JSON boolean.
        QCOMPARE(bannedMe.value(QStringLiteral("is_banned_community")).toInt(), 1);
        const HttpResult stopped = send("POST", QStringLiteral("/forum/posts"), m_parent,
                                        {{QStringLiteral("title"), QStringLiteral("Тема")},
                                         {QStringLiteral("content"), QStringLiteral("Текст")}});
        QCOMPARE(stopped.status, 403);
        // The permanent block uses its own fixed refusal message, which carries no date. Creating
        // a new topic is refused, not just commenting.
        QCOMPARE(stopped.message(),
                 QStringLiteral("Вы заблокированы на форуме и не можете публиковать темы и "
                                "комментарии"));
    }

    // A removed account leaves its topics and comments without a name.
    void anonymisedAuthorsLeaveTheirWordsBehind()
    {
        const qint64 postId = publish(m_parent);
        // Anonymisation is called on the store directly, with no HTTP route. The topic is then
        // read as the worker, not the removed author.
        ForumStore(m_backend->database())
            .anonymiseAuthor(userId(QStringLiteral("parent@x.example")));
        const QJsonObject post = detail(postId, m_worker).value(QStringLiteral("post")).toObject();
        // The topic is still served, now with user id 0, a placeholder display name and an empty
        // author_role.
        QCOMPARE(post.value(QStringLiteral("user_id")).toInteger(), 0);
        QCOMPARE(post.value(QStringLiteral("display_name")).toString(),
                 QStringLiteral("Удалённый пользователь"));
        QCOMPARE(post.value(QStringLiteral("author_role")).toString(), QString());
    }
};

// Builds main without a GUI application object. The moc include compiles the Q_OBJECT class
// defined in this source file.
QTEST_GUILESS_MAIN(ForumTest)
#include "tst_forum.moc"
