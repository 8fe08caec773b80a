import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The theme's videos arriving. It cannot be dismissed: it closes when the download ends.
Popup {
    id: dialog

    property string fileText
    property real value: 0

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 48 : 400)
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24

    Overlay.modal: Rectangle { color: Theme.alpha(Theme.scrim, 0.5) }

    background: Rectangle {
        radius: Theme.card.radius
        color: Theme.pageBackground
    }

    contentItem: ColumnLayout {
        spacing: 12

        Label {
            text: "Скачивание видео"
            color: Theme.text.title
            font.pixelSize: 18
            font.bold: true
        }

        Label {
            visible: dialog.fileText !== ""
            text: dialog.fileText
            color: Theme.text.body
        }

        ProgressBar {
            Layout.fillWidth: true
            indeterminate: dialog.value <= 0
            value: dialog.value
            Accessible.name: "Скачивание видео"
        }

        Label {
            text: Math.round(dialog.value * 100) + "%"
            color: Theme.text.smallBody
        }
    }
}
