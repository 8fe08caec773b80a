#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class Database;

// The forum's rows: posts with their comments and reports. Records come out as the JSON the
// program reads (post and comment records with the author's name and role).
class ForumStore
{
public:
    explicit ForumStore(const Database &database);

    // The category's posts, pinned first, then newest first; the newest few hundred at most.
    QJsonArray posts(const QString &category) const;
    // The post record with report_count and user_has_reported for the viewer; nullopt when gone.
    std::optional<QJsonObject> post(qint64 postId, qint64 viewerId) const;
    QJsonArray comments(qint64 postId) const;
    // The author's id; nullopt when there is no such post (or comment). An author whose account
    // was removed is 0.
    std::optional<qint64> postAuthor(qint64 postId) const;
    std::optional<qint64> commentAuthor(qint64 commentId) const;

    qint64 addPost(qint64 userId, const QString &category, const QString &title,
                   const QString &content) const;
    // nullopt when the post is gone.
    std::optional<qint64> addComment(qint64 postId, qint64 userId, const QString &content) const;
    bool deletePost(qint64 postId) const;
    bool deleteComment(qint64 commentId) const;

    enum class ReportOutcome { Counted, Removed, AlreadyReported, OwnPost, NoSuchPost };
    struct Report
    {
        ReportOutcome outcome = ReportOutcome::NoSuchPost;
        int reports = 0; // the post's reports after this one
    };
    // One report per user and post; the one that brings the count to `threshold` deletes the
    // post. Decided under the post row's lock, so reports arriving together count exactly.
    Report report(qint64 postId, qint64 userId, const std::optional<QString> &reason,
                  int threshold) const;

    // A pinned starter topic of the seed, added once under its key.
    void addSeedPost(const QString &key, qint64 userId, const QString &title,
                     const QString &content) const;

    // For removing an account: its posts and comments stay, without an author, and its reports
    // go. Run inside the removal's transaction.
    void anonymiseAuthor(qint64 userId) const;

private:
    const Database &m_database;
};
