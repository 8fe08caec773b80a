/*
 * Keeps the route stack in m_stack. Every change updates the list first, then emits its own signal
 * for the view, then stackChanged. closed() and uncovered() re-check on stackChanged. Route ids
 * come from a counter that starts at 1 and is never rewound, reset() included, so an old id never
 * names a newer route. A dialog takes a fresh id and waits until answerDialog stores its answer.
 * The waiter then removes that answer from the map.
 */
#include "app/Navigator.h"

#include "app/Routes.h"
#include "utils/WaitUntil.h"

#include <QHash>
#include <QQmlEngine>

namespace {

// Joined with the relative path from Routes::viewFile to form the screen's URL.
const QString moduleRoot = QStringLiteral("qrc:/qt/qml/Tivola/");

} // namespace

Navigator::Navigator(QObject *parent)
    : QObject(parent)
{}

Navigator *Navigator::instance()
{
    static Navigator *navigator = new Navigator();
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    // C++ ownership keeps the QML engine from deleting the process-wide instance that it is
    // handed.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

bool Navigator::hasScreen(const QString &name)
{
    return !Routes::viewFile(name).isEmpty();
}

QUrl Navigator::screenUrl(const QString &name) const
{
    const QString file = Routes::viewFile(name);
    return QUrl(moduleRoot
                + (file.isEmpty() ? QStringLiteral("src/screens/PlaceholderScreen.qml") : file));
}

Navigator::Route Navigator::makeRoute(const QString &name, const QVariantMap &properties)
{
    // A misspelt name would otherwise pass for a screen still to come.
    if (!Routes::isKnown(name)) {
        qCritical("Navigator: unknown route %s", qPrintable(name));
        Q_ASSERT_X(false, "Navigator", "unknown route");
    }
    return Route{m_nextId++, name, properties};
}

QVariantMap Navigator::viewProperties(const Route &route) const
{
    QVariantMap properties = route.properties;
    properties.insert(QStringLiteral("routeId"), route.id);
    // Inserted after the caller's properties, so routeId and the placeholder's screenName and
    // title overwrite any caller values with the same keys.
    properties.insert(placeholderProperties(route.name));
    return properties;
}

QVariantMap Navigator::placeholderProperties(const QString &name)
{
    if (hasScreen(name))
        return {};
    return {{QStringLiteral("screenName"), name}, {QStringLiteral("title"), Routes::title(name)}};
}

quint64 Navigator::push(const QString &name, const QVariantMap &properties)
{
    const Route route = makeRoute(name, properties);
    m_stack.append(route);
    Q_EMIT pushed(route.id, screenUrl(name), viewProperties(route));
    Q_EMIT stackChanged();
    return route.id;
}

quint64 Navigator::replace(const QString &name, const QVariantMap &properties)
{
    // With nothing to replace, this acts as a push, so the first route is never dropped.
    if (m_stack.isEmpty())
        return push(name, properties);
    const Route route = makeRoute(name, properties);
    // The replaced route's id leaves the stack here, so waiters on closed() or uncovered() for it
    // finish at the stackChanged below.
    m_stack.last() = route;
    Q_EMIT replaced(route.id, screenUrl(name), viewProperties(route));
    Q_EMIT stackChanged();
    return route.id;
}

quint64 Navigator::clearAndShow(const QString &name, const QVariantMap &properties)
{
    const Route route = makeRoute(name, properties);
    m_stack = {route};
    Q_EMIT cleared(route.id, screenUrl(name), viewProperties(route));
    Q_EMIT stackChanged();
    return route.id;
}

bool Navigator::pop()
{
    // allowsBack is only consulted for the top route. close() then also refuses when that route is
    // the last one.
    if (m_stack.isEmpty() || !Routes::allowsBack(m_stack.last().name))
        return false;
    return close(m_stack.last().id);
}

bool Navigator::close(quint64 routeId)
{
    // Only the top route can be closed, and never the last one, so a stale or covered id returns
    // false.
    if (m_stack.size() <= 1 || m_stack.last().id != routeId)
        return false;
    m_stack.removeLast();
    Q_EMIT popped();
    Q_EMIT stackChanged();
    return true;
}

bool Navigator::isShown(quint64 routeId) const
{
    return std::any_of(m_stack.cbegin(), m_stack.cend(),
                       [routeId](const Route &r) { return r.id == routeId; });
}

// The navigator lives as long as the program, so waiting on its signals is safe.
QCoro::Task<> Navigator::closed(quint64 routeId)
{
    return waitUntil(this, &Navigator::stackChanged, [this, routeId] { return !isShown(routeId); });
}

QCoro::Task<> Navigator::uncovered(quint64 routeId)
{
    // When the stack is empty, isShown is false and short-circuits, so last() is never called on
    // an empty list.
    return waitUntil(this, &Navigator::stackChanged,
                     [this, routeId] { return !isShown(routeId) || m_stack.last().id == routeId; });
}

QString Navigator::currentRoute() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().name;
}

void Navigator::showMessage(const QString &text, const QColor &color, int durationMs)
{
    Q_EMIT messageRequested(text, color, durationMs);
}

// The navigator lives as long as the program, so resuming on `this` is safe.
QCoro::Task<QVariant> Navigator::showDialog(QUrl url, QVariantMap properties)
{
    // Ids start at 1, which lets answerDialog treat 0 as never issued.
    const quint64 dialogId = m_nextDialogId++;
    Q_EMIT dialogRequested(dialogId, url, properties);
    co_await waitUntil(this, &Navigator::dialogAnswered,
                       [this, dialogId] { return m_dialogAnswers.contains(dialogId); });
    // take() removes the answer, so collected answers do not pile up in the map.
    co_return m_dialogAnswers.take(dialogId);
}

void Navigator::answerDialog(quint64 dialogId, const QVariant &answer)
{
    // Rejects 0 and ids not handed out yet. A repeated answer overwrites the stored one if the
    // waiter has not collected it.
    if (dialogId == 0 || dialogId >= m_nextDialogId)
        return;
    m_dialogAnswers.insert(dialogId, answer);
    Q_EMIT dialogAnswered(dialogId);
}

void Navigator::reset()
{
    // Only stackChanged is emitted, so the view keeps its pages while every closed() or
    // uncovered() waiter finishes.
    m_stack.clear();
    Q_EMIT stackChanged();
}
