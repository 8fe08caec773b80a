import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// One part of the program in the help: its icon on a tinted square, its name, what it does.
InfoCard {
    id: section

    property string icon
    property color tint
    property string heading
    property string text

    Accessible.role: Accessible.StaticText
    Accessible.name: heading + ". " + text

    RowLayout {
        Layout.fillWidth: true
        spacing: 14

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: Theme.alpha(section.tint, 0.14)

            Icon {
                anchors.centerIn: parent
                name: section.icon
                size: 24
                color: section.tint
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: section.heading
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text.title
                font.pixelSize: 16
                font.bold: true
            }

            Paragraph {
                Layout.fillWidth: true
                text: section.text
                color: Theme.text.smallBody
                lineSpacing: 1.45
            }
        }
    }
}
