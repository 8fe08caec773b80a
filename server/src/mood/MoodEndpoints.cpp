/*
 * Serves the mood diary over HTTP: creating and correcting the day's record, the history, the teen
 * streak, a wellness prompt after repeated very low moods, and points for audio practices. Each
 * handler takes "today" from MoodCalendar, so a day is the programme's local day, while stored
 * moments are UTC. Both save paths end in savedAnswer. It adds the streak for teens and any safety
 * payload from screening the note. The handlers compute the series before the save so the answer
 * can report what the save has just earned.
 */
#include "mood/MoodEndpoints.h"

#include "http/Router.h"
#include "identity/User.h"
#include "learning/LearningInput.h"
#include "mood/MoodStreakRules.h"
#include "safety/SafetyScreening.h"
#include "safetyfilter/SafetyPayload.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// Upper bound for the history limit, and the limit used when none is asked for.
constexpr int longestHistory = 365;
// Three "very low" records in a row ask whether the teen is all right.
constexpr int lowRecordsBeforePrompt = 3;
// Moods at or below this value count as very low.
constexpr int veryLowMood = 1;

// Shared by every lookup that answers with a missing record.
const QString missingEntry = QStringLiteral("Запись не найдена");

QJsonValue textOrNull(const QString &text)
{
    // Empty text is sent as JSON null rather than an empty string.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Only the streak's numbers and flags; what the certificate adds is left to the caller.
QJsonObject seriesJson(const MoodStreakRules::Series &series, int rank)
{
    // days_to_freeze and days_to_surprise are computed by the series itself; red_theme_unlocked
    // mirrors surpriseReached.
    return {{QStringLiteral("streak"), series.streak},
            {QStringLiteral("best_streak"), series.bestStreak},
            {QStringLiteral("freezes"), series.freezes},
            {QStringLiteral("rank"), rank},
            {QStringLiteral("logged_today"), series.loggedToday},
            {QStringLiteral("at_risk"), series.atRisk},
            {QStringLiteral("days_to_freeze"), series.daysToFreeze()},
            {QStringLiteral("days_to_surprise"), series.daysToSurprise()},
            {QStringLiteral("red_theme_unlocked"), series.surpriseReached}};
}

} // namespace

// The store, the calendar and the practice rewards all read the same database; the certificate
// lookup is supplied by the caller.
MoodEndpoints::MoodEndpoints(const Database &database, CompassCertificateLookup compassCertificate)
    : m_store(database),
      m_calendar(database),
      m_practiceRewards(database),
      m_compassCertificate(std::move(compassCertificate))
{}

void MoodEndpoints::registerRoutes(Router &router) const
{
    // The wellness prompt and the streak exist only for teens.
    router.add(
        HttpMethod::Get, QStringLiteral("/api/mood/wellness-prompt"), Access::Teen,
        [this](const ApiRequest &request) -> HandlerResult { return wellnessPrompt(request); });
    router.add(HttpMethod::Get, QStringLiteral("/api/mood/streak"), Access::Teen,
               [this](const ApiRequest &request) -> HandlerResult { return streak(request); });
    // The diary is the teen's, but nothing in it is a teen's alone: another role keeps one
    // without a streak.
    router.add(HttpMethod::Get, QStringLiteral("/api/mood/history"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return history(request); });
    // One record per day: a second POST on the same day goes through save again, and create then
    // reports it as an update.
    router.add(HttpMethod::Post, QStringLiteral("/api/mood"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return create(request); });
    router.add(HttpMethod::Put, QStringLiteral("/api/mood/<id>"), Access::SignedIn,
               [this](const ApiRequest &request) -> HandlerResult { return correct(request); });
    // Teen-only, unlike the diary routes.
    router.add(HttpMethod::Post, QStringLiteral("/api/emotions/audio-practice/<id>/complete"),
               Access::Teen, [this](const ApiRequest &request) -> HandlerResult {
                   return completePractice(request);
               });
}

MoodStreakRules::Series MoodEndpoints::seriesOf(const User &user, QDate today) const
{
    // The series is evaluated from every day the user has a record, relative to the programme's
    // today.
    return MoodStreakRules::evaluate(m_store.recordDays(user.id), today);
}

QJsonObject MoodEndpoints::streakJson(const User &user, QDate today,
                                      const std::optional<MoodStreakRules::Series> &before) const
{
    const MoodStreakRules::Series series = seriesOf(user, today);
    // Each call stores the current streak and the day it stays alive until, so the store's copy is
    // refreshed whenever the streak is shown.
    m_store.rememberSeries(user.id, series.streak, series.aliveUntil);
    // Rank is one more than the count of longer stored series for today, so the longest gets 1; a
    // streak of 0 gets rank 0.
    const int rank = series.streak > 0 ? 1 + m_store.longerSeriesCount(series.streak, today) : 0;
    QJsonObject answer = seriesJson(series, rank);
    // The just-awarded flags compare with the series from before the save. Without one, as on the
    // plain streak route, both are false.
    answer.insert(QStringLiteral("freeze_just_awarded"),
                  before && series.freezesEarned > before->freezesEarned);
    answer.insert(QStringLiteral("red_theme_just_unlocked"),
                  before && series.surpriseReached && !before->surpriseReached);

    const int diaryDays = m_store.diaryDayCount(user.id);
    const std::optional<CompassCertificate> certificate = m_compassCertificate(user.id);
    answer.insert(QStringLiteral("diary_days_total"), diaryDays);
    answer.insert(QStringLiteral("diary_days_goal"), MoodStreakRules::diaryDaysGoal);
    // A user becomes eligible by reaching the diary-day goal while holding no compass certificate
    // yet.
    answer.insert(QStringLiteral("compass_eligible"),
                  !certificate && diaryDays >= MoodStreakRules::diaryDaysGoal);
    answer.insert(QStringLiteral("has_compass_certificate"), bool(certificate));
    answer.insert(QStringLiteral("compass_certificate_id"),
                  certificate ? QJsonValue(certificate->id) : QJsonValue(QJsonValue::Null));
    answer.insert(QStringLiteral("compass_certificate_code"),
                  certificate ? QJsonValue(certificate->code) : QJsonValue(QJsonValue::Null));
    return answer;
}

QJsonObject MoodEndpoints::entryJson(const MoodEntry &entry) const
{
    const QTimeZone zone = m_calendar.zone();
    const MoodRecordInput &record = entry.record;
    return {{QStringLiteral("id"), entry.id},
            {QStringLiteral("day"), entry.day.toString(Qt::ISODate)},
            // In the programme's zone, with its offset: the program keys the record by the
            // local day of that moment.
            {QStringLiteral("created_at"), entry.createdAt.toTimeZone(zone).toString(Qt::ISODate)},
            {QStringLiteral("emotion_word"), record.emotionWord},
            {QStringLiteral("emotion_group"), textOrNull(record.emotionGroup)},
            {QStringLiteral("mood"), record.mood},
            {QStringLiteral("energy"),
             record.energy ? QJsonValue(*record.energy) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("factors"), QJsonArray::fromStringList(record.factors)},
            {QStringLiteral("note"), record.note},
            {QStringLiteral("tags"), QJsonArray::fromStringList(record.tags)}};
}

ApiResponse MoodEndpoints::savedAnswer(const User &user, const MoodEntry &entry, QDate today,
                                       const std::optional<MoodStreakRules::Series> &streakBefore,
                                       const QString &message) const
{
    QJsonObject answer{{QStringLiteral("entry"), entryJson(entry)},
                       {QStringLiteral("message"), message}};
    // Only teens get the streak block, and only for them is the series stored again.
    if (user.role == Role::Teen)
        answer.insert(QStringLiteral("streak"), streakJson(user, today, streakBefore));
    // The saved note is screened; when the screening yields a payload, its keys are merged into
    // the answer's top level and overwrite any key with the same name.
    const std::optional<QJsonObject> safety = SafetyScreening::payloadFor(
        SafetyScreening::screen(entry.record.note), ScreenedText::DiaryNote);
    if (safety) {
        for (auto it = safety->begin(); it != safety->end(); ++it)
            answer.insert(it.key(), it.value());
    }
    return ApiResponse::json(answer);
}

ApiResponse MoodEndpoints::streak(const ApiRequest &request) const
{
    // No earlier series here, so nothing is reported as just awarded.
    return ApiResponse::json(streakJson(*request.user, m_calendar.now().date()));
}

ApiResponse MoodEndpoints::history(const ApiRequest &request) const
{
    // limit=0, limit=366 or limit=abc each get 422; an absent limit means 365.
    int limit = longestHistory;
    const QString asked = request.query.queryItemValue(QStringLiteral("limit"));
    if (!asked.isEmpty()) {
        bool isNumber = false;
        limit = asked.toInt(&isNumber);
        if (!isNumber || limit < 1 || limit > longestHistory) {
            return ApiResponse::error(
                StatusCode::UnprocessableEntity,
                QStringLiteral("limit — целое число от 1 до %1").arg(longestHistory));
        }
    }
    QJsonArray entries;
    // Entries are sent in the order the store returns them.
    for (const MoodEntry &entry : m_store.history(request.user->id, limit))
        entries.append(entryJson(entry));
    return ApiResponse::json({{QStringLiteral("entries"), entries}});
}

ApiResponse MoodEndpoints::create(const ApiRequest &request) const
{
    // The body is validated before anything is read or written.
    const auto input = MoodInput::record(request.body);
    if (const QString *problem = std::get_if<QString>(&input))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    const QDateTime now = m_calendar.now();
    const QDate today = now.date();
    const User &user = *request.user;
    // The series before the save is taken now; after save it would already include today.
    const std::optional<MoodStreakRules::Series> before
        = user.role == Role::Teen ? std::optional(seriesOf(user, today)) : std::nullopt;
    // Whether today already had a record only changes the message.
    const bool correcting = m_store.recordDays(user.id).contains(today);
    const MoodEntry entry
        = m_store.save(user.id, today, std::get<MoodRecordInput>(input), now.toUTC());
    return savedAnswer(user, entry, today, before,
                       correcting ? QStringLiteral("Сегодняшняя запись обновлена")
                                  : QStringLiteral("Настроение записано"));
}

ApiResponse MoodEndpoints::correct(const ApiRequest &request) const
{
    const std::optional<qint64> id
        = LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
    // A malformed id is treated the same as a missing record.
    const std::optional<MoodEntry> entry = id ? m_store.entry(*id) : std::nullopt;
    // Another person's record is answered as missing: its existence is nobody else's business.
    if (!entry || entry->userId != request.user->id)
        return ApiResponse::error(StatusCode::NotFound, missingEntry);
    const QDateTime now = m_calendar.now();
    const QDate today = now.date();
    // Only the record for today, in the programme's zone, may be changed; older days get 403.
    if (entry->day != today) {
        return ApiResponse::error(StatusCode::Forbidden,
                                  QStringLiteral("Изменить можно только сегодняшнюю запись"));
    }
    // Ownership and day are checked before the body, so another person's record gives 404 whatever
    // the body holds.
    const auto input = MoodInput::record(request.body);
    if (const QString *problem = std::get_if<QString>(&input))
        return ApiResponse::error(StatusCode::UnprocessableEntity, *problem);
    const User &user = *request.user;
    const std::optional<MoodStreakRules::Series> before
        = user.role == Role::Teen ? std::optional(seriesOf(user, today)) : std::nullopt;
    return savedAnswer(user, m_store.correct(*entry, std::get<MoodRecordInput>(input), now.toUTC()),
                       today, before, QStringLiteral("Сегодняшняя запись обновлена"));
}

ApiResponse MoodEndpoints::wellnessPrompt(const ApiRequest &request) const
{
    // At most three records from the history; fewer than three never show the prompt.
    const QList<MoodEntry> latest = m_store.history(request.user->id, lowRecordsBeforePrompt);
    // The prompt appears only when exactly three records come back and every one has a mood at or
    // below 1.
    const bool allVeryLow = latest.size() == lowRecordsBeforePrompt
        && std::all_of(latest.begin(), latest.end(),
                       [](const MoodEntry &entry) { return entry.record.mood <= veryLowMood; });
    if (!allVeryLow)
        return ApiResponse::json({{QStringLiteral("show"), false}});
    // The calm variant of the crisis screen: breathing first, the helpline beside it.
    return ApiResponse::json({{QStringLiteral("show"), true},
                              {QStringLiteral("safety"), true},
                              {QStringLiteral("crisis"), false},
                              {QStringLiteral("safety_level"), QStringLiteral("medium")},
                              {QStringLiteral("helpline"), SafetyPayload::defaultHelpline}});
}

ApiResponse MoodEndpoints::completePractice(const ApiRequest &request) const
{
    const std::optional<qint64> id
        = LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
    // Ids above practiceCount, and ids that recordId rejects, are answered as not found.
    if (!id || *id > PracticeRewards::practiceCount)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Практика не найдена"));
    const QDateTime now = m_calendar.now();
    // grantOnce returns false when this practice has already been rewarded for the user on this
    // programme day. The answer is still a success, but with zero points.
    if (!m_practiceRewards.grantOnce(request.user->id, int(*id), now.date(), now.toUTC())) {
        return ApiResponse::json(
            {{QStringLiteral("points_earned"), 0},
             {QStringLiteral("message"),
              QStringLiteral("Баллы за эту практику сегодня уже начислены — завтра можно снова")}});
    }
    // A first completion today earns the fixed pointsPerPractice.
    return ApiResponse::json({{QStringLiteral("points_earned"), PracticeRewards::pointsPerPractice},
                              {QStringLiteral("message"), QStringLiteral("Практика завершена!")}});
}
