import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The shared frame of the full-screen gates: a large icon, a title, an explanation, extra
// content, and the action under them, with an outlined second one above it when the gate names
// one. They stay together as one centred block, however large the window, and scroll when it
// is too low for them.
AppPage {
    id: gate

    property string iconName
    property color iconColor
    property string heading
    property string message
    property string actionText
    property string actionIcon
    property string secondaryActionText
    property string secondaryActionIcon
    // The action's button itself, for a gate whose action shows that it is busy.
    property alias action: actionButton
    default property alias content: extra.data

    signal actionTriggered()
    signal secondaryActionTriggered()

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * margin)
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property real margin: 24

        ColumnLayout {
            id: column
            width: Math.min(560, flick.width - 2 * flick.margin)
            x: (flick.width - width) / 2
            y: Math.max(flick.margin, (flick.height - implicitHeight) / 2)
            spacing: 16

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

            Paragraph {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                text: gate.message
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                lineSpacing: 1.45
                color: Theme.text.smallBody
            }

            // Kept out of the layout while empty, and never stretched, so the block above stays
            // centred over the action on every gate.
            ColumnLayout {
                id: extra
                visible: children.length > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.fillHeight: false
                spacing: 6
            }

            Item { Layout.preferredHeight: 8 }

            AppOutlinedButton {
                visible: gate.secondaryActionText !== ""
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                text: gate.secondaryActionText
                iconName: gate.secondaryActionIcon
                onClicked: gate.secondaryActionTriggered()
            }

            AppButton {
                id: actionButton
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                text: gate.actionText
                iconName: gate.actionIcon
                onClicked: gate.actionTriggered()
            }
        }
    }
}
