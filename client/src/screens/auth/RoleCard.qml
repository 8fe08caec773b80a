import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// One role to register as: tinted and bordered in its colour when chosen.
AbstractButton {
    id: card

    property string title
    property string subtitle
    property string iconName
    property color accent: Theme.brand.primary

    checkable: true
    focusPolicy: Qt.StrongFocus
    padding: 16
    Accessible.role: Accessible.RadioButton
    Accessible.name: title + ", " + subtitle
    Accessible.checked: checked
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        implicitHeight: 84
        radius: 16
        color: card.checked ? Theme.alpha(card.accent, 0.10) : Theme.cardSurface
        border.width: card.checked ? 2 : 1
        border.color: card.checked ? card.accent : Theme.outline

        FocusRing {
            owner: card
            controlRadius: 16
        }
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            implicitWidth: 48
            implicitHeight: 48
            radius: 24
            color: Theme.alpha(card.accent, 0.15)

            Icon {
                anchors.centerIn: parent
                name: card.iconName
                size: 26
                color: card.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                color: card.checked ? card.accent : Theme.text.title
                font.pixelSize: 17
                font.bold: true
            }

            Label {
                Layout.fillWidth: true
                text: card.subtitle
                textFormat: Text.PlainText
                color: Theme.text.smallBody
                font.pixelSize: 13
            }
        }

        Icon {
            name: card.checked ? "check_circle" : "radio_button_unchecked"
            size: 24
            color: card.checked ? card.accent : Theme.onSurfaceVariant
        }
    }
}
