import QtQuick
import QtQuick.Controls
import Tivola

// One theme in the profile's theme picker: its name beside a dot of its colour. The chosen one
// is tinted with that colour and carries a check mark.
AbstractButton {
    id: chip

    required property string themeId
    property bool selected: false

    signal chosen()

    readonly property color previewColor: ShopThemes.previewColor(themeId)

    text: ShopThemes.label(themeId)
    padding: 6
    leftPadding: 8
    rightPadding: 14
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()
    onClicked: chip.chosen()

    contentItem: Row {
        spacing: 8

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.selected
            name: "check"
            size: 18
            color: chip.previewColor
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: chip.previewColor
            // A dark dot would vanish into a dark page without an edge.
            border.color: Theme.borderSubtle
            border.width: 1
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            color: Theme.text.label
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }

    background: Rectangle {
        implicitHeight: 36
        radius: 8
        color: chip.selected ? Theme.alpha(chip.previewColor, 0.25) : "transparent"
        border.color: chip.selected ? "transparent" : Theme.borderSubtle
        border.width: 1

        FocusRing {
            owner: chip
            controlRadius: parent.radius
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.onSurface
            opacity: chip.down ? 0.12 : chip.hovered ? 0.06 : 0
        }
    }
}
