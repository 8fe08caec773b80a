import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tivola

// One theme of the programme: its number and title, its state and its progress. A closed theme
// is drawn grey with a lock; tapping it still explains why it is closed.
AbstractButton {
    id: card

    property courseRecord course

    readonly property color accent: course.dimmed ? Theme.text.smallBody
                                                  : course.themeComplete ? Theme.success
                                                                         : Theme.courseAccent(course.position)
    readonly property var icons: ["security", "shield", "psychology", "family_restroom", "chat"]

    padding: 16
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: course.heading + (course.dimmed ? ", закрыта" : "")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        radius: Theme.card.radius
        color: card.course.dimmed ? Theme.tileSurface : Theme.cardSurface
        border.color: Theme.borderSubtle

        FocusRing {
            owner: card
            controlRadius: Theme.card.radius
        }
    }

    contentItem: RowLayout {
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 48
            implicitHeight: 48
            radius: 14
            color: Theme.alpha(card.accent, 0.16)

            Icon {
                anchors.centerIn: parent
                name: card.course.dimmed ? "lock" : card.icons[card.course.position % 5]
                size: 26
                color: card.accent
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                Label {
                    Layout.fillWidth: true
                    text: card.course.heading
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: card.course.dimmed ? Theme.text.smallBody : Theme.text.title
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                Icon {
                    visible: card.course.themeComplete && !card.course.dimmed
                    name: "check_circle"
                    size: 22
                    color: Theme.success
                }

                Chip {
                    visible: !(card.course.themeComplete && !card.course.dimmed)
                             && (card.course.locked || card.course.exclusive)
                    iconName: card.course.locked ? "lock_clock" : card.course.dimmed ? "lock" : "star"
                    text: card.course.locked ? "Скоро" : card.course.dimmed ? "Закрыто" : "Эксклюзив"
                    tint: card.course.locked || card.course.dimmed ? Theme.text.smallBody : Theme.warning
                }
            }

            Paragraph {
                Layout.fillWidth: true
                visible: text !== ""
                text: card.course.description
                textFormat: Text.PlainText
                color: Theme.text.smallBody
                font.pixelSize: 13
            }

            RowLayout {
                Layout.fillWidth: true
                visible: !card.course.dimmed
                spacing: 10

                ProgressBar {
                    Layout.fillWidth: true
                    value: card.course.progress
                    Material.accent: card.accent
                }

                Label {
                    text: card.course.doneSteps + "/" + card.course.totalSteps + " шагов"
                    color: Theme.text.smallBody
                    font.pixelSize: 12
                }
            }

            RowLayout {
                visible: !card.course.dimmed && card.course.statusLine !== ""
                spacing: 6

                Icon {
                    name: "verified"
                    size: 18
                    color: Theme.success
                }

                Label {
                    text: card.course.statusLine
                    color: Theme.success
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    component Chip: Rectangle {
        id: chip

        property string iconName
        property string text
        property color tint

        implicitWidth: chipRow.implicitWidth + 16
        implicitHeight: 26
        radius: 13
        color: Theme.alpha(tint, 0.14)

        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 4

            Icon {
                name: chip.iconName
                size: 14
                color: chip.tint
            }

            Label {
                text: chip.text
                color: chip.tint
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }
    }
}
