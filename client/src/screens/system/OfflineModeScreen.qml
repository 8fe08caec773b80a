import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

Page {
    id: root

    property real routeId
    property bool showDownloads

    background: Rectangle {
        color: Theme.pageBackground

        Behavior on color { ColorAnimation { duration: 200 } }
    }

    OfflineModeScreenModel {
        id: offline
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Item { Layout.fillHeight: true }

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "wifi_off"
            size: 72
            color: Theme.text.smallBody
        }

        Label {
            Layout.fillWidth: true
            text: "Нет подключения к интернету"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 22
            font.bold: true
            color: Theme.text.title
        }

        Label {
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            text: "Включите интернет (Wi‑Fi или мобильные данные), чтобы синхронизировать прогресс и пользоваться всеми разделами."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            lineHeight: 1.45
            color: Theme.text.smallBody
        }

        Item { Layout.fillHeight: true }

        AppOutlinedButton {
            visible: root.showDownloads
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            text: "Скачанные уроки"
            iconName: "download_done"
            onClicked: offline.openDownloads()
        }

        AppButton {
            objectName: "CheckConnectionButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            enabled: !offline.busy
            busy: offline.busy
            busyKeepsLabel: true
            text: offline.busy ? "Проверяем…" : "Проверить подключение"
            iconName: "refresh"
            onClicked: offline.retry()
        }
    }
}
