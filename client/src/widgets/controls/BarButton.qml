import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// A button on a title bar, in the bar's own ink: an icon, and a label when it has one (a bare
// icon still names its action for screen readers).
ToolButton {
    id: control

    property string iconName
    property color ink: Theme.titleBar.foreground

    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.pixelSize: 15
    font.weight: Font.DemiBold
    font.capitalization: Font.MixedCase

    contentItem: RowLayout {
        spacing: 6

        Icon {
            name: control.iconName
            visible: control.iconName !== ""
            color: control.ink
        }

        Label {
            visible: control.text !== ""
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.ink
        }
    }

    background: Rectangle {
        implicitWidth: 40
        implicitHeight: 40
        radius: 20
        color: Theme.alpha(control.ink, control.down ? 0.16 : control.hovered ? 0.08 : 0)

        FocusRing {
            owner: control
            controlRadius: parent.radius
            border.color: control.ink
        }
    }
}
