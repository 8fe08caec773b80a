/*
 * Backs the crisis screen. setPayload turns the route's payload into a SafetyCase and the matching
 * list of tiles, and activate carries out the tile QML taps by index. close leaves the route and
 * acknowledges a server-detected diary case in the background. The tiles are built from fixed
 * text, the deployment's mediator address and the case's helpline.
 */
#include "widgets/crisis/SafetySupportScreenModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "config/DeploymentInfo.h"
#include "services/ApiService.h"
#include "utils/DetachedTask.h"
#include "utils/ExternalHandlers.h"
#include "utils/Typography.h"

#include <QJsonObject>

namespace {

const QString emergencyNumber = QStringLiteral("112");
const QString helplineName = QStringLiteral("Детский телефон доверия");
const QString emergencyName = QStringLiteral("Единая служба экстренного реагирования");

CrisisAction callHelpline(const QString &helpline, bool emphasised)
{
    return {.kind = CrisisAction::Kind::CallHelpline,
            .icon = QStringLiteral("phone"),
            .title = QStringLiteral("Позвонить ") + Typography::keepTogether(helpline),
            .subtitle = helplineName,
            .emphasised = emphasised,
            .emergency = false};
}

CrisisAction callEmergency()
{
    return {.kind = CrisisAction::Kind::CallEmergency,
            .icon = QStringLiteral("local_hospital"),
            .title = QStringLiteral("Позвонить ") + emergencyNumber,
            .subtitle = emergencyName,
            .emphasised = false,
            .emergency = true};
}

// An emergency case gets four tiles with the helpline emphasised. Any other level, including an
// unknown one, gets breathing first and emphasised, then the helpline and the emergency number.
QList<CrisisAction> actionsFor(const SafetyCase &safetyCase)
{
    if (safetyCase.isEmergency())
        return {{.kind = CrisisAction::Kind::Consultation,
                 .icon = QStringLiteral("psychology"),
                 .title = QStringLiteral("Запись к психологу"),
                 .subtitle = QStringLiteral("Телефон, филиалы, портал"),
                 .emphasised = false,
                 .emergency = false},
                {.kind = CrisisAction::Kind::MediatorSignup,
                 .icon = QStringLiteral("handshake"),
                 .title = QStringLiteral("Запись к медиатору"),
                 .subtitle = DeploymentInfo::mediatorSignupUrl().host(),
                 .emphasised = false,
                 .emergency = false},
                callHelpline(safetyCase.helpline, true),
                callEmergency()};
    return {{.kind = CrisisAction::Kind::Breathing,
             .icon = QStringLiteral("spa"),
             .title = QStringLiteral("Открыть дыхательную практику"),
             .subtitle = {},
             .emphasised = true,
             .emergency = false},
            callHelpline(safetyCase.helpline, false),
            callEmergency()};
}

} // namespace

// The case and the tiles are rebuilt together, so the single caseChanged signal covers both the
// payload and actions properties.
void SafetySupportScreenModel::setPayload(const QVariantMap &payload)
{
    m_payload = payload;
    // The map is converted back to a QJsonObject because SafetyCase::fromPayload reads JSON
    // values.
    m_case = SafetyCase::fromPayload(QJsonObject::fromVariantMap(payload));
    m_actions = actionsFor(m_case);
    Q_EMIT caseChanged();
}

QString SafetySupportScreenModel::message() const
{
    return Typography::keepDashesAttached(supportMessage);
}

void SafetySupportScreenModel::activate(int index)
{
    // The index is a position in the list QML got from actions; anything outside it, such as -1,
    // does nothing.
    if (index < 0 || index >= m_actions.size())
        return;
    // The action follows the tile's kind, not its position, so both tile layouts map correctly.
    switch (m_actions.at(index).kind) {
    case CrisisAction::Kind::Consultation:
        Navigator::instance()->push(Routes::consultationInfo);
        break;
    case CrisisAction::Kind::MediatorSignup:
        ExternalHandlers::openWebAddress(DeploymentInfo::mediatorSignupUrl());
        break;
    case CrisisAction::Kind::CallHelpline:
        // This is the case's helpline, either the payload's or the default, unlike the fixed
        // emergency number below.
        ExternalHandlers::call(m_case.helpline);
        break;
    case CrisisAction::Kind::CallEmergency:
        ExternalHandlers::call(emergencyNumber);
        break;
    case CrisisAction::Kind::Breathing:
        Navigator::instance()->push(Routes::breathInOut);
        break;
    }
}

void SafetySupportScreenModel::close()
{
    // A second click while the page slides away must not acknowledge twice.
    if (m_closing || !Navigator::instance()->close(routeId()))
        return;
    m_closing = true;
    if (m_case.acknowledgesOnClose())
        DetachedTask::start(acknowledge(m_case.patternId), Navigator::instance());
}

QCoro::Task<> SafetySupportScreenModel::acknowledge(QString patternId)
{
    // The level sent is always diary, the only level for which acknowledgesOnClose holds.
    const QJsonObject body{{QStringLiteral("pattern_id"), patternId},
                           {QStringLiteral("safety_level"), SafetyCase::diaryLevel}};
    try {
        co_await ApiService::post(QStringLiteral("/safety/acknowledge"), body);
    } catch (...) {
        // Offline, signed out or refused: the teen has already been let go, and nobody waits.
    }
}
