import QtQuick
import QtQuick.Controls
import Tivola

// A link-like action in running text's place ("Забыли пароль?"): the theme's colour, bold
// because the brand's coral on a light page stays under the contrast plain text needs, and
// underlined under the pointer.
AbstractButton {
    id: control

    // The error colour for an action that undoes something.
    property color colour: Theme.outlinedButton.foreground

    padding: 8
    focusPolicy: Qt.StrongFocus
    font.pixelSize: 14
    font.weight: Font.DemiBold
    Accessible.role: Accessible.Link
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Label {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: control.font.pixelSize
        font.weight: control.font.weight
        font.underline: control.hovered
        color: control.enabled ? control.colour : Theme.alpha(Theme.onSurface, 0.38)
    }

    background: Rectangle {
        radius: 6
        color: Theme.alpha(Theme.outlinedButton.foreground, control.down ? 0.12 : 0)

        FocusRing {
            owner: control
            controlRadius: parent.radius
            anchors.margins: 0
        }
    }
}
