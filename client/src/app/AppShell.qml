import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tivola

// Everything of the window that needs Qt Quick Controls: the route stack, the message bar and
// the dialogs. The root window creates it after its first frame and hands it Navigator's
// requests through the functions below.
Item {
    id: shell

    // Set once on the window, the palette reaches every control and popup, so none keeps the
    // style's own. On this item it would miss the popups: they take theirs from the window.
    Component.onCompleted: {
        const style = Window.window.Material
        style.theme = Qt.binding(() => Theme.isDark ? Material.Dark : Material.Light)
        style.primary = Qt.binding(() => Theme.primary)
        style.accent = Qt.binding(() => Theme.primary)
        style.background = Qt.binding(() => Theme.pageBackground)
        style.foreground = Qt.binding(() => Theme.text.body)
    }

    // The screen the window drew before the shell existed joins the stack as it is, without a
    // transition, so the hand-over cannot be seen; once it leaves the stack it is destroyed like
    // every screen the stack created itself.
    function adopt(screen) {
        screen.StackView.removed.connect(() => screen.destroy())
        routes.push(screen, {}, StackView.Immediate)
    }

    function push(url, properties) { routes.push(url, properties) }
    function replace(url, properties) { routes.replace(url, properties) }
    function clear(url, properties) { routes.replace(null, url, properties) }
    function pop() { routes.pop() }
    function showMessage(text, color, durationMs) { messageBar.show(text, color, durationMs) }

    // However a dialog is closed, Navigator gets its answer (the dialog's `answer`, if it has
    // one), so whoever waits for it always resumes.
    function openDialog(dialogId, url, properties) {
        const component = Qt.createComponent(url)
        const dialog = component.status === Component.Ready ? component.createObject(shell, properties) : null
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

    StackView {
        id: routes
        objectName: "routes"
        anchors.fill: parent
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
}
