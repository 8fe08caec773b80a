import QtQuick
import QtQuick.Controls
import Tivola

// A text field of the account screens: a rounded box with an icon at its start.
TextField {
    id: field

    property string iconName

    leftPadding: 46
    rightPadding: 14
    topPadding: 12
    bottomPadding: 12
    verticalAlignment: TextInput.AlignVCenter
    font.pixelSize: 15
    color: "#3D405B"
    placeholderTextColor: "#A59DA9"
    selectByMouse: true

    background: Rectangle {
        implicitHeight: 46
        radius: 12
        color: "#FFFFFF"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? "#E07A5F" : "#E5DBD1"
    }

    Icon {
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: field.iconName
        size: 20
        color: field.activeFocus ? "#E07A5F" : "#6D6875"
    }
}
