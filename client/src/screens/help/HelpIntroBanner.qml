import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The help's opening card: the program's name and what the sections below cover.
Item {
    id: banner

    property string text

    Layout.fillWidth: true
    implicitHeight: card.implicitHeight

    SoftShadow {
        elevation: 6
        radius: card.radius
        layerColour: Theme.alpha(Theme.brand.primary, 0.07)
    }

    Rectangle {
        id: card
        width: parent.width
        implicitHeight: content.implicitHeight + 2 * 24
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.banner.start }
            GradientStop { position: 1; color: Theme.banner.end }
        }

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 24
            spacing: 18

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 52
                implicitHeight: 52
                radius: 14
                color: Theme.alpha(Theme.onAccent, 0.2)

                Icon {
                    anchors.centerIn: parent
                    name: "apps"
                    size: 30
                    color: Theme.onAccent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Label {
                    Layout.fillWidth: true
                    text: "Тивола"
                    textFormat: Text.PlainText
                    color: Theme.onAccent
                    font.pixelSize: 22
                    font.bold: true
                    Accessible.role: Accessible.Heading
                }

                Paragraph {
                    Layout.fillWidth: true
                    text: banner.text
                    color: Theme.onAccent
                    font.pixelSize: 15
                    lineSpacing: 1.4
                }
            }
        }
    }
}
