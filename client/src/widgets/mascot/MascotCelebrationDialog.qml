import QtQuick
import QtQuick.Controls
import Tivola

// The mascot congratulating the user; its one button closes it.
Dialog {
    id: dialog

    property string message
    property int mood: MascotMood.Joy

    anchors.centerIn: parent
    width: Math.min(420, parent.width - 48)
    modal: true
    padding: 24

    contentItem: MascotBubble {
        mood: dialog.mood
        message: dialog.message
        size: 100
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignHCenter

        Button {
            id: confirm
            objectName: "CelebrationConfirm"
            text: "Отлично!"
            highlighted: true
            font.capitalization: Font.MixedCase
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }
    }

    onOpened: confirm.forceActiveFocus()
}
