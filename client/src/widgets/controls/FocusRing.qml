import QtQuick
import Tivola

// The one mark of keyboard focus, drawn around any control: shown when focus came from the
// keyboard, and also when the program placed it (a screen's first button, a field with an
// error), but not after a mouse click, which needs no mark.
Rectangle {
    required property Item owner
    // Around a shape with rounded corners the ring follows them at its distance.
    property real controlRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.color: Theme.primary
    border.width: 2
    // Controls and text fields both know their focus reason, but share no type that declares
    // it, so Qt 6.4's qmllint cannot see it on an Item.
    visible: owner.activeFocus && owner.focusReason !== Qt.MouseFocusReason // qmllint disable type
}
