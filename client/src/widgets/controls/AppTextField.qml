import QtQuick
import QtQuick.Controls
import Tivola

// The program's text field: a filled rounded box with an optional leading icon and a small
// label above the text.
TextField {
    id: control

    property string label
    property string iconName

    readonly property color accentColour: activeFocus ? Theme.input.focusedBorder : Theme.input.label

    leftPadding: Theme.input.horizontalPadding + (iconName !== "" ? 34 : 0)
    rightPadding: Theme.input.horizontalPadding
    topPadding: Theme.input.verticalPadding + (label !== "" ? labelText.implicitHeight + 2 : 0)
    bottomPadding: Theme.input.verticalPadding
    verticalAlignment: TextInput.AlignTop
    font.pixelSize: 16
    color: Theme.text.body
    placeholderTextColor: Theme.input.hint
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary

    Accessible.name: label !== "" ? label : placeholderText

    background: Rectangle {
        implicitWidth: 240
        radius: Theme.input.radius
        color: Theme.input.fill
        border.color: control.activeFocus ? Theme.input.focusedBorder : Theme.input.border
        border.width: control.activeFocus ? Theme.input.focusedBorderWidth : Theme.input.borderWidth

        Behavior on color { ColorAnimation { duration: 200 } }
    }

    Icon {
        x: Theme.input.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: control.iconName !== ""
        name: control.iconName
        size: 22
        color: control.accentColour
    }

    Label {
        id: labelText
        x: control.leftPadding
        y: Theme.input.verticalPadding - 2
        width: control.width - control.leftPadding - control.rightPadding
        visible: control.label !== ""
        text: control.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12
        color: control.accentColour
    }
}
