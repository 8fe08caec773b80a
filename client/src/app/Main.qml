import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tivola

// The program's root: one window whose route stack mirrors Navigator.
ApplicationWindow {
    id: window

    // The first route: the splash, or another screen when one is asked for on the command line.
    required property string initialRoute

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Тивола"
    color: ThemeProvider.darkMode ? "#1E1F2B" : "#FFF8F0"

    Material.theme: ThemeProvider.darkMode ? Material.Dark : Material.Light
    Material.primary: "#E07A5F"
    Material.accent: "#E07A5F"

    Behavior on color { ColorAnimation { duration: 200 } }

    StackView {
        id: routes
        objectName: "routes"
        anchors.fill: parent
    }

    Connections {
        target: Navigator

        function onPushed(routeId, url, properties) { routes.push(url, properties) }
        function onReplaced(routeId, url, properties) { routes.replace(url, properties) }
        function onCleared(routeId, url, properties) { routes.replace(null, url, properties) }
        function onPopped() { routes.pop() }
        function onMessageRequested(text, color, durationMs) { messageBar.show(text, color, durationMs) }
    }

    Shortcut {
        sequences: [StandardKey.Back]
        onActivated: Navigator.pop()
    }

    MessageBar {
        id: messageBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 560)
    }

    Component.onCompleted: Navigator.clearAndShow(initialRoute)
}
