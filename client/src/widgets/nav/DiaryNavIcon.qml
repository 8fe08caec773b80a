import QtQuick
import Tivola

// The diary tab's icon: a calendar with a small heart over its lower right corner.
Item {
    id: icon

    property bool selected
    property real size: 24
    // A bar that follows the theme tints the calendar, and the selected heart, its own way.
    property color tint: selected ? Theme.brand.primary : Theme.text.smallBody

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Icon {
        anchors.fill: parent
        name: "calendar_today"
        size: icon.size
        color: icon.tint
    }

    // Reaches just past the box on purpose, the way a badge sits on an icon.
    Icon {
        readonly property real heartSize: icon.size * 0.42

        width: heartSize
        height: heartSize
        anchors.right: parent.right
        anchors.rightMargin: -2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -1
        name: "favorite"
        size: heartSize
        color: icon.selected ? icon.tint : Theme.brand.secondary
    }
}
