/*
 * Holds the home shell's tabs for the signed-in role, the selected tab and the window width that
 * decides wide. refresh reads the role again. checkWellnessPrompt runs at most once per model; for
 * teens only, it asks the server and pushes the safety support screen when the answer says to show
 * it.
 */
#include "screens/main_shell/MainShellModel.h"

#include "app/Navigator.h"
#include "app/Routes.h"
#include "services/ApiService.h"
#include "services/AuthService.h"
#include "utils/DetachedTask.h"
#include "utils/Json.h"

#include <QPointer>

MainShellModel::MainShellModel(QObject *parent)
    : ScreenModel(parent),
      m_items(NavItem::forRole(AuthService::role()))
{}

void MainShellModel::setSelectedIndex(int index)
{
    // An unchanged index is ignored too, so no redundant signal is emitted.
    if (index == m_selectedIndex || index < 0 || index >= m_items.size())
        return;
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

void MainShellModel::setWindowWidth(qreal width)
{
    if (qFuzzyCompare(width, m_windowWidth))
        return;
    m_windowWidth = width;
    Q_EMIT windowWidthChanged();
}

void MainShellModel::refresh()
{
    // Equal lists are not reassigned, so the view keeps its existing tab screens.
    QList<NavItem> items = NavItem::forRole(AuthService::role());
    // The same tabs keep their screens: only a different list is handed to the view.
    if (items != m_items) {
        m_items = std::move(items);
        Q_EMIT itemsChanged();
    }
    // For example, a teen on tab 4 who becomes a parent with three tabs is moved to tab 0.
    if (m_selectedIndex >= m_items.size()) {
        m_selectedIndex = 0;
        Q_EMIT selectedIndexChanged();
    }
}

QVariantMap MainShellModel::tabProperties(int index) const
{
    // Every tab screen shares the shell's routeId. An out-of-range index gives a default NavItem,
    // whose route is empty.
    QVariantMap properties{{QStringLiteral("routeId"), routeId()}};
    properties.insert(Navigator::placeholderProperties(m_items.value(index).route));
    return properties;
}

void MainShellModel::checkWellnessPrompt()
{
    if (m_wellnessChecked)
        return;
    // The flag is set before the request starts, so a second call during the request, or after it
    // fails, does nothing.
    m_wellnessChecked = true;
    DetachedTask::start(runCheckWellnessPrompt(), this);
}

QCoro::Task<> MainShellModel::runCheckWellnessPrompt()
{
    if (!AuthService::isTeen())
        co_return;
    const QPointer<MainShellModel> self(this);
    std::optional<QJsonObject> answer;
    try {
        // Any exception from the request leaves answer empty, which the check below treats as "do
        // not show".
        answer = co_await ApiService::get(QStringLiteral("/mood/wellness-prompt"));
    } catch (...) {
        // The check-in is an offer, never a reason to bother the teen with an error.
        answer.reset();
    }
    // The push also needs the model to still exist, the shell to be shown, and the server's "show"
    // to be true.
    if (!answer || !self || !isShown() || !Json::boolIsTrue(*answer, QStringLiteral("show")))
        co_return;
    Navigator::instance()->push(Routes::safetySupport,
                                {{QStringLiteral("payload"), answer->toVariantMap()}});
}
