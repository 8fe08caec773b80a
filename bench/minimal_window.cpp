// The anchor of the start-up benchmark: the least a Qt Quick program does to show one text on
// the program's page colour, reporting its first frame the same way the program does.

#include "app/FirstFrameReport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
Window {
    width: 1280
    height: 800
    visible: true
    color: "#FFF8F0"
    Text { anchors.centerIn: parent; text: "Тивола"; font.pixelSize: 22 }
})");
    if (engine.rootObjects().isEmpty())
        return 1;
    FirstFrameReport::quitAfterFirstFrame(
        qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()), sinceStart);
    return app.exec();
}
