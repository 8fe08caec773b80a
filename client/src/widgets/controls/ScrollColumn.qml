import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// A page's content as one column, at most 720 wide (or what the page asks) and centred, that
// scrolls when the window is shorter than it. With `refreshable`, pulling the column down past its
// top on a touch screen and letting go, or F5, asks for fresh content (a mouse does not drag a
// desktop scroll view).
ScrollView {
    id: scroll

    default property alias content: column.data
    property bool refreshable: false
    // While the content is being fetched a new pull or F5 is not taken.
    property bool refreshing: false

    signal refreshRequested()

    // How far past its top the column is pulled, and how far counts as a request.
    readonly property real pulledBy: refreshable ? Math.max(0, -flickable.contentY) : 0
    readonly property real pullThreshold: 72

    readonly property Flickable flickable: contentItem as Flickable

    property real maxContentWidth: 720

    contentWidth: availableWidth
    // The gap between the column's items.
    spacing: 12

    function requestRefresh() {
        if (refreshable && !refreshing)
            refreshRequested()
    }

    Binding {
        target: scroll.flickable
        property: "boundsBehavior"
        value: Flickable.DragOverBounds
        when: scroll.refreshable
    }

    Connections {
        target: scroll.flickable
        function onDragEnded() {
            if (scroll.pulledBy >= scroll.pullThreshold)
                scroll.requestRefresh()
        }
    }

    Shortcut {
        // Qt 6.4's qmllint does not know the StandardKey enumeration Shortcut takes.
        sequences: [StandardKey.Refresh] // qmllint disable unqualified
        enabled: scroll.refreshable && scroll.visible
        onActivated: scroll.requestRefresh()
    }

    // Scrolls whatever in the column takes the keyboard's focus into view, so a keyboard user
    // never tabs onto something below the window's edge.
    property bool revealsFocus: true

    Connections {
        enabled: scroll.revealsFocus
        target: scroll.Window.window
        function onActiveFocusItemChanged() { scroll.reveal(scroll.Window.activeFocusItem) }
    }

    function reveal(item) {
        const flick = scroll.flickable
        for (let p = item; p && flick; p = p.parent) {
            if (p !== column)
                continue
            const top = item.mapToItem(flick.contentItem, 0, 0).y - 8
            const bottom = top + item.height + 16
            if (top < flick.contentY)
                flick.contentY = Math.max(0, top)
            else if (bottom > flick.contentY + flick.height)
                flick.contentY = Math.min(flick.contentHeight - flick.height, bottom - flick.height)
            return
        }
    }

    ColumnLayout {
        id: column
        width: Math.min(scroll.maxContentWidth, scroll.availableWidth - 48)
        x: (scroll.availableWidth - width) / 2
        spacing: scroll.spacing
    }

    // Drawn above the column's top while it is pulled, turning as the pull nears the threshold.
    Icon {
        parent: scroll
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(scroll.pulledBy, scroll.pullThreshold) / 2 - height / 2
        visible: scroll.pulledBy > 0
        name: "refresh"
        size: 28
        color: Theme.primary
        opacity: Math.min(1, scroll.pulledBy / scroll.pullThreshold)
        rotation: 360 * Math.min(1, scroll.pulledBy / scroll.pullThreshold)
    }
}
