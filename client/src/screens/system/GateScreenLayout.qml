import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The shared frame of the full-screen gates: a large icon, a title, an explanation, extra
// content, and one full-width action at the bottom.
Page {
    id: gate

    property real routeId
    property string iconName
    property color iconColor
    property string heading
    property string message
    property string actionText
    property string actionIcon
    default property alias content: extra.data

    signal actionTriggered()

    background: Rectangle { color: Theme.pageBackground }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Item { Layout.fillHeight: true }

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: gate.iconName
            size: 72
            color: gate.iconColor
        }

        Label {
            Layout.fillWidth: true
            text: gate.heading
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 22
            font.bold: true
            color: Theme.text.title
        }

        Label {
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            text: gate.message
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            lineHeight: 1.45
            color: Theme.text.smallBody
        }

        ColumnLayout {
            id: extra
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 560
            spacing: 6
        }

        Item { Layout.fillHeight: true }

        AppButton {
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            text: gate.actionText
            iconName: gate.actionIcon
            onClicked: gate.actionTriggered()
        }
    }
}
