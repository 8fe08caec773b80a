import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// One downloaded lesson: a play badge, its title over its theme's, and a chevron.
AbstractButton {
    id: card

    property offlineLessonRecord lesson

    padding: 14
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: lesson.lessonTitle + ", " + lesson.courseTitle
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: Theme.card.radius
        color: card.hovered ? Theme.tileSurface : Theme.cardSurface
        border.color: Theme.borderSubtle

        FocusRing {
            owner: card
            controlRadius: Theme.card.radius
        }
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: Theme.alpha(Theme.brand.primary, 0.14)

            Icon {
                anchors.centerIn: parent
                name: "play_arrow"
                size: 24
                color: Theme.brand.primary
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: card.lesson.lessonTitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }

            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: card.lesson.courseTitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text.smallBody
                font.pixelSize: 13
            }
        }

        Icon {
            name: "chevron_right"
            size: 24
            color: Theme.icon
        }
    }
}
