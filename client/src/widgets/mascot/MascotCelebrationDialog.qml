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

    // The style dims a dark page with a pale veil; a dark one suits every theme.
    Overlay.modal: Rectangle { color: Theme.alpha(Theme.scrim, 0.5) }

    // Drawn here rather than by the style, whose raised surface ignores the theme's card shape.
    background: Item {
        SoftShadow {
            elevation: 6
            radius: Theme.card.radius
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.card.radius
            color: Theme.pageBackground
        }
    }

    contentItem: MascotBubble {
        mood: dialog.mood
        message: dialog.message
        size: 100
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignHCenter
        bottomPadding: 16
        background: null

        AppButton {
            id: confirm
            objectName: "CelebrationConfirm"
            text: "Отлично!"
            // Qt 6.4's qmllint does not find the button roles on DialogButtonBox.
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    onOpened: confirm.forceActiveFocus()
}
