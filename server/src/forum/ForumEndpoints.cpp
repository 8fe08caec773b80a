/*
 * Turns forum HTTP requests into checks and store calls, and builds their JSON answers.
 * registerRoutes binds each path to a const member handler. Each handler validates the path id and
 * the body, applies ForumRules on who may write, delete or restrict, then calls ForumStore;
 * restrictions instead update the users table through Database. Texts to be published pass the
 * safety screening in publishScreened first, which decides whether the store is called at all. The
 * report threshold given at construction decides removals and is sent to clients.
 */
#include "forum/ForumEndpoints.h"

#include "db/Database.h"
#include "db/StoredTime.h"
#include "forum/ForumRules.h"
#include "http/Router.h"
#include "learning/LearningInput.h"
#include "safety/SafetyScreening.h"

#include <QDateTime>

namespace {

const QString missingPost = QStringLiteral("Пост не найден");

ApiResponse unprocessable(const QString &message)
{
    return ApiResponse::error(StatusCode::UnprocessableEntity, message);
}

// A body field's trimmed text, or the Russian reason it is refused.
struct FieldText
{
    QString text;
    QString problem;
};

// Missing or JSON-null fields give a fill-in problem when required and an empty result otherwise;
// a non-string is refused; the string is trimmed before the emptiness and length checks. Callers
// test problem, not text, because an optional field can rightly come back empty.
FieldText boundedText(const QJsonObject &body, const QString &key, const QString &what,
                      qsizetype longest, bool required = true)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            return {{}, QStringLiteral("Заполните поле «%1»").arg(what)};
        return {};
    }
    if (!value.isString())
        return {{}, QStringLiteral("Поле «%1» должно быть текстом").arg(what)};
    const QString text = value.toString().trimmed();
    // An optional field that is blank after trimming is accepted as empty text.
    if (required && text.isEmpty())
        return {{}, QStringLiteral("Заполните поле «%1»").arg(what)};
    // Length counts QString UTF-16 units after trimming: with longest 200, a title of 201 units
    // gets the "longer than 200" problem, while surrounding spaces never count.
    if (text.size() > longest)
        return {{}, QStringLiteral("Поле «%1» длиннее %2 символов").arg(what).arg(longest)};
    return {text, {}};
}

std::optional<qint64> pathId(const ApiRequest &request)
{
    // A missing or unparsable id becomes nullopt, which each caller answers with 404.
    return LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
}

// The answer to a published text, with the safety fields when the screening found a case; a
// text of acute danger is not published at all (ForumRules).
template<typename Publish>
ApiResponse publishScreened(const QString &text, const QString &publishedMessage, Publish publish)
{
    // Screening runs before publish is called, so a crisis text never reaches the store.
    const std::optional<QJsonObject> safety
        = SafetyScreening::payloadFor(SafetyScreening::screen(text), ScreenedText::ForumPost);
    // Only a true crisis flag in the payload blocks publishing; any other payload is merged into
    // the answer for a published text.
    const bool crisis = safety && safety->value(QStringLiteral("crisis")).toBool();
    // The answer starts from the safety payload, so its fields sit beside id, published and
    // message; insert overwrites any payload key with one of those names.
    QJsonObject answer = safety.value_or(QJsonObject());
    if (crisis) {
        answer.insert(QStringLiteral("published"), false);
        answer.insert(QStringLiteral("message"),
                      QStringLiteral("Сообщение не опубликовано. Похоже, сейчас непросто — "
                                     "посмотрите, где можно получить помощь."));
        return ApiResponse::json(answer);
    }
    // publish gives nullopt when its target is gone, such as a comment on a post deleted
    // meanwhile, and that becomes the missing-post 404.
    const std::optional<qint64> id = publish();
    if (!id)
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    answer.insert(QStringLiteral("id"), *id);
    answer.insert(QStringLiteral("published"), true);
    answer.insert(QStringLiteral("message"), publishedMessage);
    return ApiResponse::json(answer);
}

} // namespace

// Both stores and the direct updates in ban use the same Database.
ForumEndpoints::ForumEndpoints(const Database &database, int reportThreshold)
    : m_database(database),
      m_forum(database),
      m_users(database),
      m_reportThreshold(reportThreshold)
{}

// Each registered callback captures this, so the ForumEndpoints object must outlive the router's
// use of these routes.
void ForumEndpoints::registerRoutes(Router &router) const
{
    const auto route
        = [this, &router](HttpMethod method, const char *path, Access access,
                          ApiResponse (ForumEndpoints::*handler)(const ApiRequest &) const) {
              // The route helper turns a pointer to a const member handler into the router's
              // callback; the <id> segment is what pathId later reads as the parameter named id.
              router.add(method, QString::fromLatin1(path), access,
                         [this, handler](const ApiRequest &request) -> HandlerResult {
                             return (this->*handler)(request);
                         });
          };
    // Every forum route needs a parent or staff account; only ban is limited to staff, and the
    // author-or-staff checks for deletions happen inside the handlers.
    route(HttpMethod::Get, "/api/forum/posts", Access::ParentOrStaff, &ForumEndpoints::list);
    route(HttpMethod::Post, "/api/forum/posts", Access::ParentOrStaff, &ForumEndpoints::create);
    route(HttpMethod::Get, "/api/forum/posts/<id>", Access::ParentOrStaff, &ForumEndpoints::detail);
    route(HttpMethod::Delete, "/api/forum/posts/<id>", Access::ParentOrStaff,
          &ForumEndpoints::removePost);
    route(HttpMethod::Post, "/api/forum/posts/<id>/comments", Access::ParentOrStaff,
          &ForumEndpoints::comment);
    route(HttpMethod::Post, "/api/forum/posts/<id>/report", Access::ParentOrStaff,
          &ForumEndpoints::report);
    route(HttpMethod::Delete, "/api/forum/comments/<id>", Access::ParentOrStaff,
          &ForumEndpoints::removeComment);
    route(HttpMethod::Post, "/api/forum/users/<id>/ban", Access::Staff, &ForumEndpoints::ban);
}

// An absent or empty category means the only one there is; any other value is refused instead of
// answered with an empty list.
ApiResponse ForumEndpoints::list(const ApiRequest &request) const
{
    // FullyDecoded turns percent-escapes back into characters before the comparison.
    const QString category
        = request.query.queryItemValue(QStringLiteral("category"), QUrl::FullyDecoded);
    if (!category.isEmpty() && category != ForumRules::parentCategory)
        return unprocessable(QStringLiteral("Такого раздела форума нет"));
    return ApiResponse::json(
        {{QStringLiteral("posts"), m_forum.posts(ForumRules::parentCategory)}});
}

// The write refusal comes before any body check, so a restricted user gets 403 even for an invalid
// body; after that, category, title and content are checked in that order and the first problem is
// returned.
ApiResponse ForumEndpoints::create(const ApiRequest &request) const
{
    if (const std::optional<QString> refusal = ForumRules::writeRefusal(*request.user))
        return ApiResponse::error(StatusCode::Forbidden, *refusal);
    const QJsonValue category = request.body.value(QStringLiteral("category"));
    // An absent category is allowed; a present one must equal the parent category, and a
    // non-string value reads as empty text and is refused.
    if (!category.isUndefined() && category.toString() != ForumRules::parentCategory)
        return unprocessable(QStringLiteral("Такого раздела форума нет"));
    const auto title = boundedText(request.body, QStringLiteral("title"),
                                   QStringLiteral("Заголовок"), ForumRules::longestTitle);
    if (!title.problem.isEmpty())
        return unprocessable(title.problem);
    const auto content = boundedText(request.body, QStringLiteral("content"),
                                     QStringLiteral("Текст"), ForumRules::longestPost);
    if (!content.problem.isEmpty())
        return unprocessable(content.problem);

    const QString &titleText = title.text;
    const QString &contentText = content.text;
    // The screening sees title and content as one text, joined by a space; they are still stored
    // separately.
    return publishScreened(titleText + QLatin1Char(' ') + contentText,
                           QStringLiteral("Тема опубликована"), [&]() -> std::optional<qint64> {
                               // addPost always yields an id, so the lambda wraps it in an
                               // optional that is never empty.
                               return m_forum.addPost(request.user->id, ForumRules::parentCategory,
                                                      titleText, contentText);
                           });
}

// A bad id and a missing post get the same 404; the viewer's id is passed so the post carries
// whether this user already reported it.
ApiResponse ForumEndpoints::detail(const ApiRequest &request) const
{
    const std::optional<qint64> id = pathId(request);
    const std::optional<QJsonObject> post = id ? m_forum.post(*id, request.user->id) : std::nullopt;
    if (!post)
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    return ApiResponse::json({{QStringLiteral("post"), *post},
                              {QStringLiteral("comments"), m_forum.comments(*id)},
                              {QStringLiteral("report_threshold"), m_reportThreshold}});
}

// The writer is checked before the post id, and the post's existence only at insert time; a crisis
// text on a missing post therefore gets the crisis answer, not a 404.
ApiResponse ForumEndpoints::comment(const ApiRequest &request) const
{
    if (const std::optional<QString> refusal = ForumRules::writeRefusal(*request.user))
        return ApiResponse::error(StatusCode::Forbidden, *refusal);
    const std::optional<qint64> id = pathId(request);
    if (!id)
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    const auto content = boundedText(request.body, QStringLiteral("content"),
                                     QStringLiteral("Комментарий"), ForumRules::longestComment);
    if (!content.problem.isEmpty())
        return unprocessable(content.problem);
    const QString &text = content.text;
    return publishScreened(text, QStringLiteral("Комментарий опубликован"),
                           [&] { return m_forum.addComment(*id, request.user->id, text); });
}

// Reporting needs no write permission, so read-only and banned users can still report.
ApiResponse ForumEndpoints::report(const ApiRequest &request) const
{
    const std::optional<qint64> id = pathId(request);
    if (!id)
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    const auto reason = boundedText(request.body, QStringLiteral("reason"),
                                    QStringLiteral("Причина"), ForumRules::longestReason, false);
    if (!reason.problem.isEmpty())
        return unprocessable(reason.problem);
    const QString &reasonText = reason.text;

    // A reason that is blank after trimming is stored as no reason; the store counts, checks and
    // may delete in one transaction, and reports holds the count including this report.
    const ForumStore::Report outcome = m_forum.report(
        *id, request.user->id, reasonText.isEmpty() ? std::nullopt : std::optional(reasonText),
        m_reportThreshold);
    switch (outcome.outcome) {
    case ForumStore::ReportOutcome::NoSuchPost:
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    case ForumStore::ReportOutcome::OwnPost:
        return unprocessable(QStringLiteral("Нельзя пожаловаться на свой пост"));
    case ForumStore::ReportOutcome::AlreadyReported:
        return unprocessable(QStringLiteral("Вы уже пожаловались на этот пост"));
    // On removal, reports is the count that reached the threshold and goes into the message.
    case ForumStore::ReportOutcome::Removed:
        return ApiResponse::json({{QStringLiteral("auto_deleted"), true},
                                  {QStringLiteral("remaining_until_removal"), 0},
                                  {QStringLiteral("message"),
                                   QStringLiteral("Пост удалён: на него пожаловались %1 участников")
                                       .arg(outcome.reports)}});
    case ForumStore::ReportOutcome::Counted:
        break;
    }
    // With threshold 5 and a count of 3 after this report, remaining_until_removal is 2.
    return ApiResponse::json(
        {{QStringLiteral("auto_deleted"), false},
         {QStringLiteral("remaining_until_removal"), m_reportThreshold - outcome.reports},
         {QStringLiteral("message"), QStringLiteral("Жалоба принята")}});
}

// The author lookup comes first, so a missing post is a 404 before permission is judged; a post
// whose author was anonymised has author 0.
ApiResponse ForumEndpoints::removePost(const ApiRequest &request) const
{
    const std::optional<qint64> id = pathId(request);
    const std::optional<qint64> author = id ? m_forum.postAuthor(*id) : std::nullopt;
    if (!author)
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    if (*author != request.user->id && !ForumRules::isStaff(*request.user)) {
        return ApiResponse::error(
            StatusCode::Forbidden,
            QStringLiteral("Удалить пост может только его автор или модератор"));
    }
    // The post can vanish between the author lookup and the delete; that is also answered with
    // 404.
    if (!m_forum.deletePost(*id))
        return ApiResponse::error(StatusCode::NotFound, missingPost);
    return ApiResponse::json({{QStringLiteral("message"), QStringLiteral("Пост удалён")}});
}

// The same steps as removePost, with the comment table and its own not-found text.
ApiResponse ForumEndpoints::removeComment(const ApiRequest &request) const
{
    const QString missing = QStringLiteral("Комментарий не найден");
    const std::optional<qint64> id = pathId(request);
    const std::optional<qint64> author = id ? m_forum.commentAuthor(*id) : std::nullopt;
    if (!author)
        return ApiResponse::error(StatusCode::NotFound, missing);
    if (*author != request.user->id && !ForumRules::isStaff(*request.user)) {
        return ApiResponse::error(
            StatusCode::Forbidden,
            QStringLiteral("Удалить комментарий может только его автор или модератор"));
    }
    if (!m_forum.deleteComment(*id))
        return ApiResponse::error(StatusCode::NotFound, missing);
    return ApiResponse::json({{QStringLiteral("message"), QStringLiteral("Комментарий удалён")}});
}

// The order is: the target exists, the type is valid, the target is not staff; only then is the
// users row changed, directly through Database.
ApiResponse ForumEndpoints::ban(const ApiRequest &request) const
{
    const std::optional<qint64> id = pathId(request);
    const std::optional<User> target = id ? m_users.findById(*id) : std::nullopt;
    if (!target)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Пользователь не найден"));
    // A missing or non-string type reads as empty text and is refused by the next check.
    const QString type = request.body.value(QStringLiteral("type")).toString();
    const bool permanent = type == QLatin1String("permanent");
    if (!permanent && type != QLatin1String("readonly"))
        return unprocessable(QStringLiteral("Тип блокировки — «readonly» или «permanent»"));
    // Staff status is judged on the stored target, including the super-administrator flag that
    // isStaffRole does not see, so staff cannot restrict staff.
    if (target->isSuperAdmin || ForumRules::isStaffRole(target->role))
        return ApiResponse::error(StatusCode::Forbidden,
                                  QStringLiteral("Нельзя ограничить сотрудника проекта"));

    // A permanent ban clears the read-only flag and its end date, so only is_banned_community
    // remains in force.
    if (permanent) {
        m_database.run(QStringLiteral("UPDATE users SET is_banned_community = 1, "
                                      "forum_readonly = 0, community_banned_until = NULL "
                                      "WHERE id = ?"),
                       {target->id});
        return ApiResponse::json(
            {{QStringLiteral("message"),
              QStringLiteral("«%1» заблокирован на форуме").arg(target->displayName)}});
    }
    // The end date is now plus the read-only period on this server's clock, stored in the
    // stored-time text format.
    const QDateTime until = ForumRules::readonlyUntil(QDateTime::currentDateTimeUtc());
    // The read-only update leaves is_banned_community as it is, so an earlier permanent ban stays,
    // and writeRefusal checks the ban first.
    m_database.run(QStringLiteral("UPDATE users SET forum_readonly = 1, community_banned_until = ? "
                                  "WHERE id = ?"),
                   {storedTime(until), target->id});
    // until is UTC, so the date shown is the UTC day in dd.MM.yyyy form.
    return ApiResponse::json(
        {{QStringLiteral("message"),
          QStringLiteral("«%1» может только читать форум до %2")
              .arg(target->displayName, until.toString(QStringLiteral("dd.MM.yyyy")))}});
}
