import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// One tab in the side rail or the bottom bar: icon over label, in the selected colour when
// selected. The rail keeps the program's own colour in every theme; the bar takes the theme's.
AbstractButton {
    id: destination

    property navItem item
    property bool selected
    property string labelText
    // The rail marks the selection with a pill behind the icon and a larger glyph.
    property bool showIndicator
    property real selectedGlyphSize: 24
    property color selectedColour: Theme.brand.primary
    property color unselectedColour: Theme.text.smallBody

    readonly property color tint: selected ? selectedColour : unselectedColour

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 6
    Accessible.role: Accessible.PageTab
    Accessible.name: labelText
    Accessible.selectable: true
    Accessible.selected: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 12
        color: destination.down ? Theme.alpha(destination.selectedColour, 0.10)
             : destination.hovered ? Theme.alpha(destination.selectedColour, 0.05)
             : "transparent"

        FocusRing {
            owner: destination
            controlRadius: parent.radius
        }
    }

    contentItem: ColumnLayout {
        spacing: 4

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 56
            implicitHeight: 32

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                visible: destination.showIndicator && destination.selected
                color: Theme.alpha(destination.selectedColour, 0.12)
            }

            NavItemIcon {
                anchors.centerIn: parent
                item: destination.item
                selected: destination.selected
                glyphSize: destination.selected ? destination.selectedGlyphSize : 24
                glyphColor: destination.tint
            }
        }

        Label {
            Layout.fillWidth: true
            text: destination.labelText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: destination.selected ? Font.DemiBold : Font.Normal
            color: destination.tint
        }
    }
}
