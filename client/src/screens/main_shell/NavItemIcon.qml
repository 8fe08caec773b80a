import QtQuick
import Tivola

// A tab's icon: its drawn icon when it has one, otherwise the font glyph for the selection state.
Item {
    id: navIcon

    property navItem item
    property bool selected
    property real glyphSize: 24
    property color glyphColor: Theme.text.smallBody

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight

    Loader {
        id: shown
        anchors.centerIn: parent
        sourceComponent: navIcon.item.customIcon === "diary" ? diary
                       : navIcon.item.customIcon === "target" ? target
                       : glyph
    }

    // qmllint disable unqualified
    // Qt 6.4's qmllint misses this file's ids inside a Component.
    Component {
        id: diary
        DiaryNavIcon { selected: navIcon.selected; size: 24; tint: navIcon.glyphColor }
    }

    Component {
        id: target
        TargetNavIcon { selected: navIcon.selected; size: 24; tint: navIcon.glyphColor }
    }

    Component {
        id: glyph
        Icon {
            width: navIcon.glyphSize
            height: navIcon.glyphSize
            name: navIcon.selected ? navIcon.item.selectedIcon : navIcon.item.icon
            size: navIcon.glyphSize
            color: navIcon.glyphColor
        }
    }
    // qmllint enable unqualified
}
