import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// One way to get help on the crisis screen: an icon, what it does and, below, to whom. The way
// the screen suggests first is tinted in the brand's coral; calling 112 in red.
AbstractButton {
    id: tile

    required property crisisAction offer

    readonly property color accent: offer.emergency ? Theme.crisis.emergency
                                    : offer.emphasised ? Theme.crisis.emphasis
                                    : Theme.crisis.foreground

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 14
    text: offer.title
    Accessible.role: Accessible.Button
    Accessible.name: offer.title
    Accessible.description: offer.subtitle
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        implicitHeight: 72
        radius: 16
        color: Theme.alpha(tile.accent, (tile.offer.emphasised || tile.offer.emergency ? 0.22 : 0.08)
                                        + (tile.down ? 0.12 : tile.hovered ? 0.06 : 0))
        border.width: tile.offer.emphasised || tile.offer.emergency ? 2 : 1
        border.color: Theme.alpha(tile.accent, tile.offer.emphasised || tile.offer.emergency ? 0.9 : 0.25)

        FocusRing {
            owner: tile
            controlRadius: 16
            border.color: Theme.crisis.foreground
        }
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: Theme.alpha(tile.accent, 0.2)

            Icon {
                anchors.centerIn: parent
                name: tile.offer.icon
                size: 24
                color: tile.offer.emergency || tile.offer.emphasised ? tile.accent : Theme.crisis.foreground
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: tile.offer.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.crisis.foreground
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: tile.offer.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.alpha(Theme.crisis.foreground, 0.75)
                font.pixelSize: 13
            }
        }
    }
}
