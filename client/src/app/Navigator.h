#pragma once

#include "app/theme/ThemeCatalogue.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The route stack, owned here so that flows can be driven and checked from C++. The root
// QML listens to the signals and mirrors every change in its StackView.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY stackChanged)
    Q_PROPERTY(int depth READ depth NOTIFY stackChanged)

public:
    struct Route
    {
        quint64 id = 0;
        QString name;
        QVariantMap properties;
    };

    static Navigator *instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE quint64 push(const QString &name, const QVariantMap &properties = {});
    Q_INVOKABLE quint64 replace(const QString &name, const QVariantMap &properties = {});
    // Removes every route and shows this one alone (sign-in, sign-out, onboarding).
    Q_INVOKABLE quint64 clearAndShow(const QString &name, const QVariantMap &properties = {});
    // The back action; the last route cannot be left this way, nor one whose screen refuses it
    // (Routes::allowsBack).
    Q_INVOKABLE bool pop();
    // A screen closing itself through its own button: removes the route when it is on top,
    // whether or not the back action may leave it.
    Q_INVOKABLE bool close(quint64 routeId);

    // Whether the route is still on the stack (a screen checks this after every wait).
    Q_INVOKABLE bool isShown(quint64 routeId) const;
    // Finishes once the route has left the stack (at once when it is not on it), so a screen
    // can wait for one it opened on top of itself.
    QCoro::Task<> closed(quint64 routeId);
    // Finishes once the route is on top again or has left the stack: what a screen opened over
    // itself has closed, also when that screen replaced itself with the next one first.
    QCoro::Task<> uncovered(quint64 routeId);

    QString currentRoute() const;
    int depth() const { return int(m_stack.size()); }
    const QList<Route> &stack() const { return m_stack; }

    // The QML file that draws a route; screens not built yet share a "coming soon" page.
    Q_INVOKABLE QUrl screenUrl(const QString &name) const;
    static bool hasScreen(const QString &name);
    // What the "coming soon" page needs to know of the route it stands for; empty for a built
    // screen.
    static QVariantMap placeholderProperties(const QString &name);

    Q_INVOKABLE void showMessage(const QString &text,
                                 const QColor &color = QColor(BrandColours::ink),
                                 int durationMs = 3000);

    // Opens the dialog drawn by `url` over whatever is shown; completes with its answer.
    QCoro::Task<QVariant> showDialog(QUrl url, QVariantMap properties = {});
    // Called by the root window when a dialog closes.
    Q_INVOKABLE void answerDialog(quint64 dialogId, const QVariant &answer = {});

    // Empties the stack without telling the view (a fresh start in tests).
    void reset();

Q_SIGNALS:
    void pushed(quint64 routeId, const QUrl &url, const QVariantMap &properties);
    void replaced(quint64 routeId, const QUrl &url, const QVariantMap &properties);
    void cleared(quint64 routeId, const QUrl &url, const QVariantMap &properties);
    void popped();
    void stackChanged();
    void messageRequested(const QString &text, const QColor &color, int durationMs);
    void dialogRequested(quint64 dialogId, const QUrl &url, const QVariantMap &properties);
    void dialogAnswered(quint64 dialogId);

private:
    explicit Navigator(QObject *parent = nullptr);
    Route makeRoute(const QString &name, const QVariantMap &properties);
    QVariantMap viewProperties(const Route &route) const;

    QList<Route> m_stack;
    quint64 m_nextId = 1;
    quint64 m_nextDialogId = 1;
    // Answers not yet collected by the dialog's waiter.
    QHash<quint64, QVariant> m_dialogAnswers;
};
