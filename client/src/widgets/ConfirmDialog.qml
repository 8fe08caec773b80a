import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// A question with two answers; `answer` is true when the confirming button was pressed, false
// when the cancelling one was, and stays undefined when the dialog was closed otherwise (Esc).
Dialog {
    id: dialog

    property string text
    property string cancelText: "Отмена"
    property string confirmText: "OK"
    // The confirming button deletes something: it is drawn in the error colour.
    property bool destructive: false
    property var answer

    anchors.centerIn: parent
    width: Math.min(440, parent.width - 48)
    modal: true
    padding: 24
    topPadding: 20

    Overlay.modal: Rectangle { color: Theme.alpha(Theme.scrim, 0.5) }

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

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        color: Theme.text.title
        font.pixelSize: 18
        font.bold: true
    }

    contentItem: Paragraph {
        text: dialog.text
        color: Theme.text.body
    }

    footer: RowLayout {
        spacing: 8

        Item { Layout.fillWidth: true }

        LinkButton {
            id: cancel
            objectName: "ConfirmDialogCancel"
            Layout.bottomMargin: 16
            text: dialog.cancelText
            onClicked: {
                dialog.answer = false
                dialog.close()
            }
        }

        AppButton {
            objectName: "ConfirmDialogConfirm"
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            text: dialog.confirmText
            fillColour: dialog.destructive ? Theme.error : Theme.brand.primary
            onClicked: {
                dialog.answer = true
                dialog.close()
            }
        }
    }

    // The safe answer has the focus, so Enter pressed by habit deletes nothing.
    onOpened: cancel.forceActiveFocus()
}
