/*
 * Answers the parent cabinet's GET routes by reading CabinetStore for the library and DailyTips
 * for today's tip, then shaping each result as JSON. The overview and the tips list both start
 * from DailyTips::today, whose index decides how many tips count as released. The list routes give
 * ids and short fields. The single-item routes, keyed by the <id> path parameter, give the full
 * text or the numbered steps, or a 404.
 */
#include "parent/CabinetEndpoints.h"

#include "http/Router.h"
#include "learning/LearningInput.h"

#include <QJsonArray>

namespace {

// count is a JSON value, so a card can show a number or a text such as the tips' "3 из 30".
QJsonObject section(const QString &id, const QString &icon, const QString &title,
                    const QString &description, const QJsonValue &count)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("count"), count}};
}

// An id that recordId rejects leaves nullopt, which the single-item routes answer with the same
// 404 as an unknown id.
std::optional<qint64> pathId(const ApiRequest &request)
{
    return LearningInput::recordId(request.pathParameters.value(QStringLiteral("id")));
}

} // namespace

CabinetEndpoints::CabinetEndpoints(const Database &database)
    : m_store(database),
      m_dailyTips(database)
{}

void CabinetEndpoints::registerRoutes(Router &router) const
{
    // The outer lambda captures router by reference and runs only inside this call. Each
    // registered handler keeps this and the member pointer, so the endpoints object must outlive
    // the router's use of them. Every route is a GET open to Access::Parent.
    const auto route
        = [this, &router](const char *path,
                          ApiResponse (CabinetEndpoints::*handler)(const ApiRequest &) const) {
              router.add(HttpMethod::Get, QString::fromLatin1(path), Access::Parent,
                         [this, handler](const ApiRequest &request) -> HandlerResult {
                             return (this->*handler)(request);
                         });
          };
    route("/api/parent/cabinet", &CabinetEndpoints::overview);
    route("/api/parent/cabinet/tips", &CabinetEndpoints::tips);
    route("/api/parent/cabinet/dialogs", &CabinetEndpoints::dialogs);
    route("/api/parent/cabinet/dialogs/<id>", &CabinetEndpoints::dialog);
    route("/api/parent/cabinet/algorithms", &CabinetEndpoints::algorithms);
    route("/api/parent/cabinet/algorithms/<id>", &CabinetEndpoints::algorithm);
}

ApiResponse CabinetEndpoints::overview(const ApiRequest &request) const
{
    // Fetched once, so the tips card and daily_tip show the same day.
    const QJsonObject tip = m_dailyTips.today(request.user->id);
    // The tips card counts from the tip's index and total, read with toInt, so a missing key shows
    // as 0: index 3 and total 30 give "3 из 30".
    const QJsonArray sections{
        section(QStringLiteral("algorithms"), QStringLiteral("route"),
                QStringLiteral("Алгоритмы помощи"),
                QStringLiteral("Что делать шаг за шагом, если ребёнок в беде"),
                m_store.algorithmCount()),
        section(QStringLiteral("dialogs"), QStringLiteral("forum"),
                QStringLiteral("Сценарии разговоров"),
                QStringLiteral("Как начать трудный разговор и не поссориться"),
                m_store.dialogCount()),
        section(QStringLiteral("tips"), QStringLiteral("lightbulb"), QStringLiteral("Совет дня"),
                QStringLiteral("Короткий совет каждый день"),
                QStringLiteral("%1 из %2")
                    .arg(tip.value(QStringLiteral("index")).toInt())
                    .arg(tip.value(QStringLiteral("total")).toInt())),
    };
    return ApiResponse::json(
        {{QStringLiteral("title"), QStringLiteral("Кабинет родителя")},
         {QStringLiteral("subtitle"),
          QStringLiteral("Пошаговые алгоритмы, примеры разговоров и ежедневные советы")},
         {QStringLiteral("sections"), sections},
         {QStringLiteral("daily_tip"), tip}});
}

ApiResponse CabinetEndpoints::tips(const ApiRequest &request) const
{
    const QJsonObject current = m_dailyTips.today(request.user->id);
    QJsonArray released;
    // A tip's id is its day in the series, so the released tips are those with an id up to today's
    // index: index 3 lists tips 1, 2 and 3, oldest first.
    for (const ParentTip &tip : m_store.tipsUpTo(current.value(QStringLiteral("index")).toInt())) {
        released.append(
            QJsonObject{{QStringLiteral("id"), tip.id}, {QStringLiteral("text"), tip.text}});
    }
    return ApiResponse::json(
        {{QStringLiteral("tips"), released}, {QStringLiteral("current"), current}});
}

ApiResponse CabinetEndpoints::dialogs(const ApiRequest &) const
{
    QJsonArray list;
    // The list carries only id, title and situation; the scripts come from the single-dialog
    // route.
    for (const ParentDialog &dialog : m_store.dialogs()) {
        list.append(QJsonObject{{QStringLiteral("id"), dialog.id},
                                {QStringLiteral("title"), dialog.title},
                                {QStringLiteral("situation"), dialog.situation}});
    }
    return ApiResponse::json({{QStringLiteral("dialogs"), list}});
}

ApiResponse CabinetEndpoints::dialog(const ApiRequest &request) const
{
    const std::optional<qint64> id = pathId(request);
    const std::optional<ParentDialog> dialog = id ? m_store.dialog(*id) : std::nullopt;
    if (!dialog)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Сценарий не найден"));
    // The full scenario, with the stored wrong and right exchanges passed on unchanged.
    return ApiResponse::json({{QStringLiteral("dialog"),
                               QJsonObject{{QStringLiteral("id"), dialog->id},
                                           {QStringLiteral("title"), dialog->title},
                                           {QStringLiteral("situation"), dialog->situation},
                                           {QStringLiteral("wrong"), dialog->wrong},
                                           {QStringLiteral("why_wrong"), dialog->whyWrong},
                                           {QStringLiteral("right"), dialog->right},
                                           {QStringLiteral("why_right"), dialog->whyRight}}}});
}

ApiResponse CabinetEndpoints::algorithms(const ApiRequest &) const
{
    QJsonArray list;
    // Only a step count is listed here; the steps themselves come from the single-algorithm route.
    for (const ParentAlgorithm &algorithm : m_store.algorithms()) {
        list.append(QJsonObject{{QStringLiteral("id"), algorithm.id},
                                {QStringLiteral("title"), algorithm.title},
                                {QStringLiteral("steps_count"), int(algorithm.steps.size())}});
    }
    return ApiResponse::json({{QStringLiteral("algorithms"), list}});
}

ApiResponse CabinetEndpoints::algorithm(const ApiRequest &request) const
{
    const std::optional<qint64> id = pathId(request);
    const std::optional<ParentAlgorithm> algorithm = id ? m_store.algorithm(*id) : std::nullopt;
    if (!algorithm)
        return ApiResponse::error(StatusCode::NotFound, QStringLiteral("Алгоритм не найден"));
    QJsonArray steps;
    // Steps are numbered from 1 in their stored order.
    for (qsizetype i = 0; i < algorithm->steps.size(); ++i) {
        steps.append(QJsonObject{{QStringLiteral("number"), int(i + 1)},
                                 {QStringLiteral("text"), algorithm->steps.at(i)}});
    }
    return ApiResponse::json({{QStringLiteral("algorithm"),
                               QJsonObject{{QStringLiteral("id"), algorithm->id},
                                           {QStringLiteral("title"), algorithm->title},
                                           {QStringLiteral("steps"), steps}}}});
}
