import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// "Скорость воспроизведения": the rates to choose from, the current one checked.
Drawer {
    id: sheet

    required property LessonVideoPlayerModel player

    edge: Qt.BottomEdge
    width: parent ? Math.min(parent.width, 560) : 360
    x: parent ? (parent.width - width) / 2 : 0
    modal: true
    padding: 0

    background: Rectangle {
        color: Theme.pageBackground
        radius: 16
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Label {
            Layout.fillWidth: true
            Layout.margins: 20
            text: "Скорость воспроизведения"
            color: Theme.text.title
            font.pixelSize: 18
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: sheet.player.rates

            ItemDelegate {
                id: choice

                required property real modelData

                // qmllint disable unqualified
                // Qt 6.4's qmllint misses this file's ids inside a delegate.

                Layout.fillWidth: true
                text: sheet.player.rateChoiceLabel(modelData)
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: modelData === sheet.player.playbackRate
                focus: modelData === sheet.player.playbackRate
                onClicked: {
                    sheet.player.setPlaybackRate(modelData)
                    sheet.close()
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: RowLayout {
                    spacing: 12

                    Label {
                        Layout.fillWidth: true
                        leftPadding: 8
                        text: choice.text
                        color: Theme.text.body
                        font.pixelSize: 16
                    }

                    Icon {
                        visible: choice.modelData === sheet.player.playbackRate
                        name: "check"
                        color: Theme.brand.primary
                    }
                }

                FocusRing {
                    owner: choice
                }
                // qmllint enable unqualified
            }
        }

        Item { Layout.preferredHeight: 12 }
    }
}
