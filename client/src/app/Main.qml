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
    color: Theme.pageBackground

    // Set once here, the palette reaches every control and popup, so none keeps the style's own.
    Material.theme: Theme.isDark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.pageBackground
    Material.foreground: Theme.text.body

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
        function onDialogRequested(dialogId, url, properties) { window.openDialog(dialogId, url, properties) }
    }

    // However a dialog is closed, Navigator gets its answer (the dialog's `answer`, if it has
    // one), so whoever waits for it always resumes.
    function openDialog(dialogId, url, properties) {
        const component = Qt.createComponent(url)
        const dialog = component.status === Component.Ready ? component.createObject(window.contentItem, properties) : null
        if (!dialog) {
            console.warn(component.errorString())
            Navigator.answerDialog(dialogId, undefined)
            return
        }
        dialog.closed.connect(() => {
            Navigator.answerDialog(dialogId, dialog.answer)
            dialog.destroy()
        })
        dialog.open()
    }

    Shortcut {
        // Qt 6.4's qmllint does not know the StandardKey enumeration.
        sequences: [StandardKey.Back] // qmllint disable unqualified
        onActivated: Navigator.pop()
    }

    // Esc leaves a screen opened over another, as on any desktop; an open dialog takes the key
    // first and closes itself.
    Shortcut {
        sequence: "Esc"
        enabled: Navigator.depth > 1
        onActivated: Navigator.pop()
    }

    MessageBar {
        id: messageBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 32, 560)
        // The program's ink bar hardly parts from a dark page without an edge.
        border.width: Theme.isDark ? 1 : 0
        border.color: Theme.outline
    }

    Component.onCompleted: Navigator.clearAndShow(initialRoute)
}
