import QtQuick
import QtQuick.Controls
import Tivola

// A password entry with its own eye button that shows or hides what was typed.
AppTextField {
    id: field

    property bool masked: true

    iconName: "lock_outline"
    rightPadding: 52
    echoMode: masked ? TextInput.Password : TextInput.Normal
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText

    ToolButton {
        id: eye
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: field.background.verticalCenter
        focusPolicy: Qt.StrongFocus
        Accessible.name: field.masked ? "Показать пароль" : "Скрыть пароль"
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered
        ToolTip.delay: 600
        onClicked: field.masked = !field.masked
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()

        contentItem: Icon {
            name: field.masked ? "visibility_off" : "visibility"
            size: 20
            color: Theme.input.label
        }

        background: Item {
            implicitWidth: 40
            implicitHeight: 40

            FocusRing {
                owner: eye
                controlRadius: 20
                anchors.margins: 0
            }
        }
    }
}
