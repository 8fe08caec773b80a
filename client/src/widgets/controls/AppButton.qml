import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tivola

// The program's filled button: its label in sentence case, an optional leading icon, and a busy
// ring that takes the label's place while the action runs.
Button {
    id: control

    property string iconName
    property bool busy: false
    // A busy button whose label says what is going on keeps it, with the ring in the icon's place.
    property bool busyKeepsLabel: false
    // The outlined button is this one drawn with the outlined style.
    property buttonStyle appearance: Theme.filledButton
    // A button whose colour its screen fixes, whatever the theme, sets it here.
    property color fillColour: appearance.background

    readonly property color foregroundColor: enabled || busy ? appearance.foreground : Theme.alpha(Theme.onSurface, 0.38)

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

    component Ring: BusyIndicator {
        padding: 0
        running: visible
    }

    contentItem: Item {
        id: face

        readonly property bool ringOnly: control.busy && !control.busyKeepsLabel
        readonly property real leadSpace: lead.visible ? lead.width + 8 : 0

        // Keeps its size while busy, so the button does not jump.
        implicitWidth: leadSpace + caption.implicitWidth
        implicitHeight: Math.max(caption.implicitHeight, ring.implicitHeight)

        // The icon and the label are centred together, also when a long label wraps in a
        // narrow window: the icon keeps to the widest line.
        Item {
            id: lead
            x: (face.width - face.leadSpace - caption.contentWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            visible: !face.ringOnly && (control.iconName !== "" || control.busy)

            Icon {
                anchors.centerIn: parent
                visible: !control.busy
                name: control.iconName
                size: 20
                color: control.foregroundColor
            }
            Ring {
                anchors.fill: parent
                visible: control.busy
                Material.accent: control.foregroundColor
            }
        }

        Label {
            id: caption
            width: Math.min(implicitWidth, face.width - face.leadSpace)
            x: lead.x + face.leadSpace - (width - contentWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            visible: !face.ringOnly
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.foregroundColor
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }

        Ring {
            id: ring
            anchors.centerIn: parent
            implicitWidth: 24
            implicitHeight: 24
            visible: face.ringOnly
            Material.accent: control.foregroundColor
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: 48
        radius: control.appearance.radius
        color: control.enabled || control.busy || control.fillColour.a === 0
               ? control.fillColour : Theme.alpha(Theme.onSurface, 0.12)
        border.color: control.enabled || control.busy ? control.appearance.border : Theme.alpha(Theme.onSurface, 0.12)
        border.width: control.appearance.borderWidth

        Behavior on color { ColorAnimation { duration: 200 } }

        // Hover and press show as a veil of the label's colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: control.appearance.foreground
            opacity: control.down ? 0.16 : control.hovered ? 0.08 : 0
        }

        FocusRing {
            owner: control
            controlRadius: parent.radius
        }
    }
}
