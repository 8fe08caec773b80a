import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// One lesson of a theme: its kind or state in a round badge, its title and what to do, the
// reward and whether its video is on this machine.
AbstractButton {
    id: tile

    property lessonRecord lesson
    property bool showXp: true

    readonly property color badgeColour: !lesson.unlocked ? Theme.text.smallBody
                                                          : lesson.done ? Theme.success : Theme.brand.primary

    padding: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: lesson.title + (lesson.unlocked ? "" : ", закрыт") + (lesson.done ? ", пройден" : "")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: Theme.card.radius
        color: tile.lesson.unlocked ? Theme.cardSurface : Theme.tileSurface
        border.color: Theme.borderSubtle

        FocusRing {
            owner: tile
            controlRadius: Theme.card.radius
        }
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: tile.lesson.unlocked && !tile.lesson.done ? Theme.alpha(tile.badgeColour, 0.14)
                                                              : tile.badgeColour

            Icon {
                anchors.centerIn: parent
                name: tile.lesson.badgeIcon
                size: 22
                color: tile.lesson.unlocked && !tile.lesson.done ? tile.badgeColour : Theme.onAccent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: tile.lesson.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: tile.lesson.unlocked ? Theme.text.title : Theme.text.smallBody
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: tile.lesson.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text.smallBody
                font.pixelSize: 13
            }
        }

        ColumnLayout {
            spacing: 4

            Label {
                Layout.alignment: Qt.AlignRight
                visible: tile.showXp
                text: "+" + tile.lesson.xpReward + " XP"
                color: Theme.warning
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }

            Icon {
                Layout.alignment: Qt.AlignRight
                visible: tile.lesson.hasVideo
                name: tile.lesson.cachedLocally ? "download_done" : "cloud"
                size: 20
                color: tile.lesson.cachedLocally ? Theme.success : Theme.icon
            }
        }
    }
}
