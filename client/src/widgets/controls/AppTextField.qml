import QtQuick
import QtQuick.Controls
import Tivola

// The program's text field: a filled rounded box with an optional leading icon and a small
// label above the text. An error about this field's entry is said right under it, and the box
// takes the error colour, so nobody has to search the form for what went wrong.
TextField {
    id: control

    property string label
    property string iconName
    property string errorText

    readonly property bool hasError: errorText !== ""
    readonly property color accentColour: hasError ? Theme.error
                                          : activeFocus ? Theme.input.focusedBorder : Theme.input.label
    // The box ends above the error line; the text keeps its place inside the box.
    readonly property real errorSpace: hasError ? errorLine.implicitHeight + 6 : 0

    leftPadding: Theme.input.horizontalPadding + (iconName !== "" ? 34 : 0)
    rightPadding: Theme.input.horizontalPadding
    topPadding: Theme.input.verticalPadding + (label !== "" ? labelText.implicitHeight + 2 : 0)
    bottomPadding: Theme.input.verticalPadding + errorSpace
    bottomInset: errorSpace
    verticalAlignment: TextInput.AlignTop
    font.pixelSize: 16
    color: Theme.text.body
    placeholderTextColor: Theme.input.hint
    selectionColor: Theme.primary
    selectedTextColor: Theme.onPrimary

    Accessible.name: label !== "" ? label : placeholderText
    Accessible.description: errorText

    background: Rectangle {
        implicitWidth: 240
        radius: Theme.input.radius
        color: Theme.input.fill
        // Focus shows as the shared ring (and the tinted icon and label), not as a second border.
        border.color: control.hasError ? Theme.error : Theme.input.border
        border.width: control.hasError ? Theme.input.focusedBorderWidth : Theme.input.borderWidth

        Behavior on color { ColorAnimation { duration: 200 } }

        FocusRing {
            owner: control
            controlRadius: parent.radius
        }
    }

    Icon {
        x: Theme.input.horizontalPadding
        anchors.verticalCenter: control.background.verticalCenter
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

    Label {
        id: errorLine
        objectName: "fieldError"
        x: 4
        y: control.height - height
        width: control.width - 8
        visible: control.hasError
        text: control.errorText
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: 13
        color: Theme.error
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
