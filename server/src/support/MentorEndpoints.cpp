/*
 * Registers the three signed-in routes for teens and parents: the topic list, a person's own
 * requests and sending a new request. Each handler first turns staff away through SupportAccess.
 * Sending checks the topic and the two text fields, screens their joined text, then in one
 * transaction checks the chatbot chain's mentor unlock, inserts the request under the programme
 * day and takes the unlock only if that insert succeeded. When the day's row already exists, the
 * answer is a too-many-requests refusal whose retry delay runs to the next programme midnight.
 */
#include "support/MentorEndpoints.h"

#include "support/MentorTopics.h"
#include "support/SupportAccess.h"
#include "support/SupportRules.h"

#include "db/Database.h"
#include "http/Router.h"
#include "learning/LearningRules.h"
#include "safety/SafetyScreening.h"

#include <QJsonArray>
#include <QTimeZone>

namespace {

// Every form refusal in this file is a 422 carrying a message the person reads.
ApiResponse unprocessable(const QString &message)
{
    return ApiResponse::error(StatusCode::UnprocessableEntity, message);
}

// A field of the form, trimmed, or what is wrong with it.
std::variant<QString, ApiResponse> formText(const QJsonObject &body, const QString &field,
                                            qsizetype shortest, qsizetype longest,
                                            const QString &name)
{
    // A missing or non-string field reads as empty, so it gets the "at least" message rather than
    // a separate one.
    const QJsonValue value = body.value(field);
    const QString text = value.toString().trimmed();
    // Lengths count QString units after trimming; with shortest 30, "  привет  " trims to 6 and is
    // refused as "…: не менее 30 символов".
    if (!value.isString() || text.size() < shortest)
        return unprocessable(QStringLiteral("%1: не менее %2 символов").arg(name).arg(shortest));
    if (text.size() > longest)
        return unprocessable(QStringLiteral("%1: не более %2 символов").arg(name).arg(longest));
    return text;
}

// Seconds from now to the next midnight at the programme's fixed UTC offset; at 23:59:30 there it
// gives 30.
int secondsUntilNextDay(const QDateTime &now)
{
    // An offset-only zone has no daylight-saving shifts, so each programme day is exactly 24 hours
    // long.
    const QTimeZone moscow(LearningRules::programmeUtcOffsetSeconds);
    const QDateTime there = now.toTimeZone(moscow);
    const QDateTime midnight(there.date().addDays(1), QTime(0, 0), moscow);
    // The floor of 1 keeps the retry delay above zero even at exactly midnight.
    return int(std::max<qint64>(1, there.secsTo(midnight)));
}

} // namespace

// The chatbot store, request store and clock share this one database reference; the route lambdas
// capture this, so the object must outlive the router's use of them.
MentorEndpoints::MentorEndpoints(const Database &database)
    : m_database(database),
      m_chatbot(database),
      m_requests(database),
      m_clock(database)
{}

void MentorEndpoints::registerRoutes(Router &router) const
{
    router.add(HttpMethod::Get, QStringLiteral("/api/mentor/topics"), Access::SignedIn,
               [](const ApiRequest &request) -> HandlerResult {
                   if (!SupportAccess::askerOf(*request.user))
                       return SupportAccess::notForStaff();
                   QJsonArray topics;
                   // Topics go out in MentorTopics' fixed order.
                   for (const MentorTopic &topic : MentorTopics::all()) {
                       topics.append(QJsonObject{{QStringLiteral("key"), topic.key},
                                                 {QStringLiteral("label"), topic.label}});
                   }
                   return ApiResponse::json({{QStringLiteral("topics"), topics}});
               });

    router.add(HttpMethod::Get, QStringLiteral("/api/mentor/requests"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult {
                   if (!SupportAccess::askerOf(*request.user))
                       return SupportAccess::notForStaff();
                   QJsonArray requests;
                   // The store's records are passed through unchanged, already newest first.
                   for (const QJsonObject &record : m_requests.ofUser(request.user->id))
                       requests.append(record);
                   return ApiResponse::json({{QStringLiteral("requests"), requests}});
               });

    router.add(
        HttpMethod::Post, QStringLiteral("/api/mentor/request"), Access::SignedIn,
        [this](const ApiRequest &request) -> HandlerResult {
            if (!SupportAccess::askerOf(*request.user))
                return SupportAccess::notForStaff();
            NewMentorRequest entry;
            entry.userId = request.user->id;
            entry.topic = request.body.value(QStringLiteral("topic")).toString();
            // A missing or non-string topic reads as empty, which no topic key matches.
            if (!MentorTopics::isKnown(entry.topic))
                return unprocessable(QStringLiteral("Выберите тему запроса"));
            auto description = formText(
                request.body, QStringLiteral("description"), SupportRules::shortestDescription,
                SupportRules::longestDescription, QStringLiteral("Описание ситуации"));
            // The description is checked before what_tried, so only the first failing field is
            // reported.
            if (auto *refused = std::get_if<ApiResponse>(&description))
                return *refused;
            auto whatTried = formText(
                request.body, QStringLiteral("what_tried"), SupportRules::shortestWhatTried,
                SupportRules::longestWhatTried, QStringLiteral("Что уже попробовали"));
            if (auto *refused = std::get_if<ApiResponse>(&whatTried))
                return *refused;
            entry.description = std::get<QString>(description);
            entry.whatTried = std::get<QString>(whatTried);

            // The space keeps the description's last word and what_tried's first word from merging
            // into one.
            const SafetyMatchResult match
                = SafetyScreening::screen(entry.description + QLatin1Char(' ') + entry.whatTried);
            // Without a payload, safetyLevel stays empty and the store writes NULL for it.
            const std::optional<QJsonObject> safety
                = SafetyScreening::payloadFor(match, ScreenedText::ChatbotQuestion);
            if (safety)
                entry.safetyLevel = safety->value(QStringLiteral("safety_level")).toString();

            // One reading of the clock serves the programme day, created_at, due_at and the retry
            // delay, so they cannot disagree around midnight.
            const QDateTime now = m_clock.now();
            Transaction transaction(m_database);
            // The unlock is checked before the daily limit, so a person without the unlock gets
            // 403 even if they already sent a request today; returning before commit() leaves the
            // transaction uncommitted.
            if (!m_chatbot.chain(entry.userId).mentorUnlocked) {
                return ApiResponse::error(
                    StatusCode::Forbidden,
                    QStringLiteral("Сначала пройдите цепочку: справочник → ИИ (до 2 раз) → "
                                   "отметьте «Нет, нужен человек»."));
            }
            const std::optional<qint64> id = m_requests.add(entry, LearningRules::programmeDay(now),
                                                            now, SupportRules::answerWithin);
            // An empty id means the (user, day) row already existed; the unlock is left in place
            // for tomorrow.
            if (!id) {
                return ApiResponse::tooManyRequests(
                    QStringLiteral("Запрос наставнику можно отправить не чаще одного раза в "
                                   "сутки. Попробуйте завтра."),
                    secondsUntilNextDay(now));
            }
            // Taken only after the insert succeeded and inside the same transaction, so an unlock
            // is never spent without a stored request.
            m_chatbot.takeMentorUnlock(entry.userId);
            transaction.commit();

            // The "24 часов" text is fixed and does not follow SupportRules::answerWithin, which
            // sets due_at.
            QJsonObject body{{QStringLiteral("id"), *id},
                             {QStringLiteral("message"),
                              QStringLiteral("Запрос отправлен. Специалист ответит в течение "
                                             "24 часов.")}};
            // Payload keys are merged into the answer; QJsonObject::insert replaces a key the body
            // already has.
            if (safety) {
                for (auto it = safety->begin(); it != safety->end(); ++it)
                    body.insert(it.key(), it.value());
            }
            return ApiResponse::json(body);
        });
}
