import QtQuick
import QtQuick.Controls
import Tivola

// A control over the video: a white icon (or a short label) on a dark round, named for screen
// readers and explained by a tooltip.
ToolButton {
    id: control

    property string iconName
    property real iconSize: 24
    property string tip

    Accessible.name: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.pixelSize: 14
    font.weight: Font.DemiBold

    contentItem: Item {
        implicitWidth: control.iconName !== "" ? control.iconSize : label.implicitWidth
        implicitHeight: control.iconSize

        Icon {
            anchors.centerIn: parent
            visible: control.iconName !== ""
            name: control.iconName
            size: control.iconSize
            color: Theme.video.foreground
        }

        Label {
            id: label
            anchors.centerIn: parent
            visible: control.iconName === ""
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: Theme.video.foreground
        }
    }

    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: height / 2
        color: Theme.alpha(Theme.video.background, control.down ? 0.7 : control.hovered ? 0.55 : 0.35)

        FocusRing {
            owner: control
            controlRadius: parent.radius
            border.color: Theme.video.foreground
        }
    }
}
