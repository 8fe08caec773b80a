#pragma once

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

// The program's own root window, started on one route, the way a person meets it.
namespace RootWindow {

// Loads Main.qml in `engine` with `route` first; null when the window did not come up.
// With `active`, it also waits until the window has the keyboard (keys and shortcuts reach it).
inline QQuickWindow *open(QQmlApplicationEngine &engine, const QString &route, bool active = true)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.setInitialProperties({{QStringLiteral("initialRoute"), route}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/app/Main.qml")));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return nullptr;
    if (!active)
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

} // namespace RootWindow
