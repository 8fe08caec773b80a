import QtQuick
import Tivola

// The program's root: one window whose route stack mirrors Navigator. Qt Quick Controls cost
// more to load than the whole first frame, so the window draws the splash with plain Qt Quick
// items and creates the shell (AppShell.qml, the route stack and everything built on Controls)
// only once that frame is on screen; the splash then moves into the shell's stack unchanged.
Window {
    id: window

    // The first route: the splash, or another screen when one is asked for on the command line.
    required property string initialRoute
    property var initialRouteProperties: ({})

    // The splash is the one screen drawn without Controls: the first route, when it is the
    // splash, is drawn here, and the shell takes it over.
    property bool awaitingSplash: false
    property Item firstScreen: null

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Тивола"
    color: Theme.pageBackground

    Behavior on color { ColorAnimation { duration: 200 } }

    // The shell, made at once instead of after the first frame when a request comes first.
    function shellNow() {
        shell.asynchronous = false
        shell.active = true
        return shell.item
    }

    // The splash moves into the shell's stack as it is.
    function handOver(shellItem) {
        if (window.firstScreen)
            shellItem.adopt(window.firstScreen)
        window.firstScreen = null
    }

    Loader {
        id: shell
        // The window's own size, known before the content item is laid out, so a shell made at
        // once lays its first screen out for the window it is in.
        width: window.width
        height: window.height
        active: false
        asynchronous: true
        // By address, never by type: naming the type would load Controls with this file.
        source: Qt.resolvedUrl("AppShell.qml")

        onLoaded: window.handOver(item)
    }

    // The shell comes after whatever else waited for the first frame, such as the start-up
    // report, which would otherwise wait for the shell.
    Timer {
        id: shellStart
        interval: 0
        onTriggered: shell.active = true
    }

    Connections {
        target: window
        enabled: !shell.active
        function onFrameSwapped() { shellStart.start() }
    }

    Connections {
        target: Navigator

        function onPushed(routeId, url, properties) { window.shellNow().push(url, properties) }
        function onReplaced(routeId, url, properties) { window.shellNow().replace(url, properties) }
        function onCleared(routeId, url, properties) {
            if (!window.awaitingSplash) {
                window.shellNow().clear(url, properties)
                return
            }
            window.awaitingSplash = false
            const splash = Qt.createComponent(url)
            window.firstScreen = splash.createObject(window.contentItem, properties)
            if (!window.firstScreen)
                console.warn(splash.errorString())
        }
        function onPopped() { window.shellNow().pop() }
        function onMessageRequested(text, color, durationMs) { window.shellNow().showMessage(text, color, durationMs) }
        function onDialogRequested(dialogId, url, properties) { window.shellNow().openDialog(dialogId, url, properties) }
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

    Component.onCompleted: {
        window.awaitingSplash = initialRoute === "PartnerSplashScreen"
        Navigator.clearAndShow(initialRoute, initialRouteProperties)
    }
}
