/*
 * Holds every forum query: post lists, one post with the viewer's report flag, comments, inserts
 * stamped with the current stored time, deletions, report counting and author anonymisation. Each
 * read goes through Database::read with a callback that consumes the QSqlQuery. authorColumns
 * binds the removed-author name at its ?, so the queries that use it bind removedAuthor first.
 * report is the only multi-statement operation and runs inside a Transaction.
 */
#include "forum/ForumStore.h"

#include "db/Database.h"
#include "db/StoredTime.h"

#include <QSqlQuery>

namespace {

// The list shows no more; older topics stay in the database.
constexpr int longestList = 300;

// Bound as the first value of every query using authorColumns, it names the author of rows whose
// user is gone.
const QString removedAuthor = QStringLiteral("Удалённый пользователь");

// The author's name and role as the program shows them: the super administrator acts as an
// administrator whatever the role, and a removed account has a name but no role.
const QString authorColumns
    = QStringLiteral("COALESCE(u.display_name, ?), "
                     "CASE WHEN u.is_super_admin = 1 THEN 'admin' ELSE COALESCE(u.role, '') END");

// The column order is fixed: postRecord reads indexes 0 to 9 and post() reads the report flag at
// index 10; COALESCE turns a missing author into user id 0, and a subquery counts each post's
// comments.
const QString postColumns = QStringLiteral("p.id, COALESCE(p.user_id, 0), %1, p.title, p.content, "
                                           "p.created_at, p.is_pinned, p.report_count, "
                                           "(SELECT COUNT(*) FROM forum_comments c "
                                           "WHERE c.post_id = p.id)")
                                .arg(authorColumns);

// Reads the query's current row; is_pinned is stored as an integer and turned into a bool.
QJsonObject postRecord(const QSqlQuery &row)
{
    return {{QStringLiteral("id"), row.value(0).toLongLong()},
            {QStringLiteral("user_id"), row.value(1).toLongLong()},
            {QStringLiteral("display_name"), row.value(2).toString()},
            {QStringLiteral("author_role"), row.value(3).toString()},
            {QStringLiteral("title"), row.value(4).toString()},
            {QStringLiteral("content"), row.value(5).toString()},
            {QStringLiteral("created_at"), row.value(6).toString()},
            {QStringLiteral("is_pinned"), row.value(7).toLongLong() != 0},
            {QStringLiteral("report_count"), row.value(8).toLongLong()},
            {QStringLiteral("comment_count"), row.value(9).toLongLong()}};
}

// Gives the row's author id, 0 when the author was removed, or nullopt when no row has that id, so
// callers can tell a missing row from an authorless one.
std::optional<qint64> authorOf(const Database &database, const QString &table, qint64 id)
{
    // table is one of two literals of this file.
    return database.read(
        QStringLiteral("SELECT COALESCE(user_id, 0) FROM %1 WHERE id = ?").arg(table), {id},
        [](QSqlQuery &row) -> std::optional<qint64> {
            if (!row.next())
                return std::nullopt;
            return row.value(0).toLongLong();
        });
}

} // namespace

ForumStore::ForumStore(const Database &database)
    : m_database(database)
{}

// Pinned posts come first, then the newest, with id breaking ties between posts of the same
// second, since stored times have whole seconds; at most longestList rows are returned.
QJsonArray ForumStore::posts(const QString &category) const
{
    return m_database.read(
        QStringLiteral("SELECT %1 FROM forum_posts p LEFT JOIN users u ON u.id = p.user_id "
                       "WHERE p.category = ? "
                       "ORDER BY p.is_pinned DESC, p.created_at DESC, p.id DESC LIMIT %2")
            .arg(postColumns)
            .arg(longestList),
        {removedAuthor, category}, [](QSqlQuery &rows) {
            QJsonArray posts;
            while (rows.next())
                posts.append(postRecord(rows));
            return posts;
        });
}

// The values bind in the order of their ? marks: the author column, the EXISTS subquery with the
// viewer, then the WHERE with the post.
std::optional<QJsonObject> ForumStore::post(qint64 postId, qint64 viewerId) const
{
    return m_database.read(
        QStringLiteral("SELECT %1, EXISTS (SELECT 1 FROM forum_reports r "
                       "WHERE r.post_id = p.id AND r.user_id = ?) "
                       "FROM forum_posts p LEFT JOIN users u ON u.id = p.user_id WHERE p.id = ?")
            .arg(postColumns),
        {removedAuthor, viewerId, postId}, [](QSqlQuery &row) -> std::optional<QJsonObject> {
            if (!row.next())
                return std::nullopt;
            QJsonObject post = postRecord(row);
            post.insert(QStringLiteral("user_has_reported"), row.value(10).toBool());
            return post;
        });
}

// Comments come oldest first, with id breaking ties between comments of the same second.
QJsonArray ForumStore::comments(qint64 postId) const
{
    return m_database.read(
        QStringLiteral("SELECT c.id, COALESCE(c.user_id, 0), %1, c.content, c.created_at "
                       "FROM forum_comments c LEFT JOIN users u ON u.id = c.user_id "
                       "WHERE c.post_id = ? ORDER BY c.created_at, c.id")
            .arg(authorColumns),
        {removedAuthor, postId}, [](QSqlQuery &rows) {
            QJsonArray comments;
            while (rows.next()) {
                comments.append(
                    QJsonObject{{QStringLiteral("id"), rows.value(0).toLongLong()},
                                {QStringLiteral("user_id"), rows.value(1).toLongLong()},
                                {QStringLiteral("display_name"), rows.value(2).toString()},
                                {QStringLiteral("author_role"), rows.value(3).toString()},
                                {QStringLiteral("content"), rows.value(4).toString()},
                                {QStringLiteral("created_at"), rows.value(5).toString()}});
            }
            return comments;
        });
}

std::optional<qint64> ForumStore::postAuthor(qint64 postId) const
{
    return authorOf(m_database, QStringLiteral("forum_posts"), postId);
}

std::optional<qint64> ForumStore::commentAuthor(qint64 commentId) const
{
    return authorOf(m_database, QStringLiteral("forum_comments"), commentId);
}

// RETURNING hands back the new id in the same statement.
qint64 ForumStore::addPost(qint64 userId, const QString &category, const QString &title,
                           const QString &content) const
{
    return m_database.read(
        QStringLiteral("INSERT INTO forum_posts (user_id, category, title, content, created_at) "
                       "VALUES (?, ?, ?, ?, ?) RETURNING id"),
        {userId, category, title, content, storedNow()}, [](QSqlQuery &inserted) {
            inserted.next();
            return inserted.value(0).toLongLong();
        });
}

// The bound order is user, content, time, then post id for the WHERE; the SELECT yields a row only
// while the post exists, and the cast gives the bound user id an explicit integer type in the
// select list.
std::optional<qint64> ForumStore::addComment(qint64 postId, qint64 userId,
                                             const QString &content) const
{
    // Written only while the post exists, so a comment racing the post's deletion is refused
    // instead of failing on the reference.
    return m_database.read(
        QStringLiteral(
            "INSERT INTO forum_comments (post_id, user_id, content, created_at) "
            "SELECT id, CAST(? AS BIGINT), ?, ? FROM forum_posts WHERE id = ? RETURNING id"),
        {userId, content, storedNow(), postId}, [](QSqlQuery &inserted) -> std::optional<qint64> {
            // No returned row means the post did not exist and nothing was inserted.
            if (!inserted.next())
                return std::nullopt;
            return inserted.value(0).toLongLong();
        });
}

// Returns true only when a row was deleted, so a second delete of the same id gives false.
bool ForumStore::deletePost(qint64 postId) const
{
    return m_database.run(QStringLiteral("DELETE FROM forum_posts WHERE id = ?"), {postId})
               .numRowsAffected()
        > 0;
}

bool ForumStore::deleteComment(qint64 commentId) const
{
    return m_database.run(QStringLiteral("DELETE FROM forum_comments WHERE id = ?"), {commentId})
               .numRowsAffected()
        > 0;
}

ForumStore::Report ForumStore::report(qint64 postId, qint64 userId,
                                      const std::optional<QString> &reason, int threshold) const
{
    Transaction transaction(m_database);
    // Counting first takes the post's row lock; every early return rolls the count back.
    struct Counted
    {
        int reports = 0;
        qint64 author = 0;
    };
    // The UPDATE both finds the post and counts this report: report_count comes back already
    // incremented, so a post with 4 reports returns 5.
    const std::optional<Counted> counted = m_database.read(
        QStringLiteral("UPDATE forum_posts SET report_count = report_count + 1 WHERE id = ? "
                       "RETURNING report_count, COALESCE(user_id, 0)"),
        {postId}, [](QSqlQuery &row) -> std::optional<Counted> {
            if (!row.next())
                return std::nullopt;
            return Counted{row.value(0).toInt(), row.value(1).toLongLong()};
        });
    if (!counted)
        return {ReportOutcome::NoSuchPost, 0};
    // reports - 1 is the count before this attempt, the one that stays after the rollback.
    if (counted->author == userId)
        return {ReportOutcome::OwnPost, counted->reports - 1};
    // DO NOTHING returns no row for a repeat, so next() tells a first report from a duplicate; an
    // absent reason binds as a NULL typed as text.
    const bool first = m_database.read(
        QStringLiteral("INSERT INTO forum_reports (post_id, user_id, reason, reported_at) "
                       "VALUES (?, ?, ?, ?) ON CONFLICT (post_id, user_id) DO NOTHING "
                       "RETURNING post_id"),
        {postId, userId, reason ? QVariant(*reason) : QVariant(QMetaType::fromType<QString>()),
         storedNow()},
        [](QSqlQuery &inserted) { return inserted.next(); });
    if (!first)
        return {ReportOutcome::AlreadyReported, counted->reports - 1};
    // The report that brings the count to the threshold removes the post: with threshold 5, the
    // fifth report does, and a threshold of 1 removes on the first.
    const bool removes = counted->reports >= threshold;
    if (removes)
        deletePost(postId);
    transaction.commit();
    return {removes ? ReportOutcome::Removed : ReportOutcome::Counted, counted->reports};
}

// Inserts a pinned post in the parent category once per seed key; a repeat call with the same key
// changes nothing, even with a new title or content.
void ForumStore::addSeedPost(const QString &key, qint64 userId, const QString &title,
                             const QString &content) const
{
    m_database.run(QStringLiteral("INSERT INTO forum_posts (user_id, category, title, content, "
                                  "is_pinned, seed_key, created_at) VALUES (?, ?, ?, ?, 1, ?, ?) "
                                  "ON CONFLICT (seed_key) DO NOTHING"),
                   {userId, QStringLiteral("parent"), title, content, key, storedNow()});
}

// Posts and comments stay but lose their author, so reads show them with id 0 under removedAuthor;
// the user's report rows are deleted, while the report counts they added to posts stay.
void ForumStore::anonymiseAuthor(qint64 userId) const
{
    m_database.run(QStringLiteral("UPDATE forum_posts SET user_id = NULL WHERE user_id = ?"),
                   {userId});
    m_database.run(QStringLiteral("UPDATE forum_comments SET user_id = NULL WHERE user_id = ?"),
                   {userId});
    m_database.run(QStringLiteral("DELETE FROM forum_reports WHERE user_id = ?"), {userId});
}
