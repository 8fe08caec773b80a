import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tivola

// The program's filled button: its label in sentence case, an optional leading icon, and a busy
// ring that takes the label's place while the action runs.
Button {
    id: control

    property string iconName
    property bool busy: false
    // The outlined button is this one drawn with the outlined style.
    property buttonStyle appearance: Theme.filledButton

    readonly property color foregroundColor: enabled || busy ? appearance.foreground : faded(Theme.onSurface, 0.38)

    function faded(colour, alpha) { return Qt.rgba(colour.r, colour.g, colour.b, alpha) }

    topInset: 0
    bottomInset: 0
    leftPadding: appearance.horizontalPadding
    rightPadding: appearance.horizontalPadding
    topPadding: appearance.verticalPadding
    bottomPadding: appearance.verticalPadding
    font.pixelSize: appearance.labelSize
    font.weight: appearance.labelWeight
    // Material writes button labels in capitals; the program's are sentences.
    font.capitalization: Font.MixedCase

    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Item {
        implicitWidth: control.busy ? ring.implicitWidth : label.implicitWidth
        implicitHeight: Math.max(label.implicitHeight, ring.implicitHeight)

        RowLayout {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            visible: !control.busy

            Icon {
                visible: control.iconName !== ""
                name: control.iconName
                size: 20
                color: control.foregroundColor
            }
            Label {
                Layout.fillWidth: true
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.foregroundColor
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
            }
        }

        BusyIndicator {
            id: ring
            anchors.centerIn: parent
            implicitWidth: 24
            implicitHeight: 24
            padding: 0
            visible: control.busy
            running: control.busy
            Material.accent: control.appearance.foreground
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 48
        radius: control.appearance.radius
        color: control.enabled || control.busy || control.appearance.background.a === 0
               ? control.appearance.background : control.faded(Theme.onSurface, 0.12)
        border.color: control.enabled || control.busy ? control.appearance.border : control.faded(Theme.onSurface, 0.12)
        border.width: control.appearance.borderWidth

        Behavior on color { ColorAnimation { duration: 200 } }

        // Hover, press and keyboard focus show as a veil of the label's colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.appearance.foreground
            opacity: control.down ? 0.16 : control.visualFocus ? 0.14 : control.hovered ? 0.08 : 0
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.color: Theme.primary
            border.width: 2
            visible: control.visualFocus
        }
    }
}
