import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tivola

Page {
    id: root

    property real routeId
    property bool showDownloads

    background: Rectangle { color: "#FFF8F0" }

    OfflineModeScreenModel {
        id: offline
        routeId: root.routeId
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
            color: "#6D6875"
        }

        Label {
            Layout.fillWidth: true
            text: "Нет подключения к интернету"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 22
            font.bold: true
            color: "#3D405B"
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
            color: "#6D6875"
        }

        Item { Layout.fillHeight: true }

        Button {
            id: downloads
            visible: root.showDownloads
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            flat: true
            Accessible.name: "Скачанные уроки"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: offline.openDownloads()

            background: Rectangle {
                implicitHeight: 48
                radius: 8
                color: downloads.down ? Qt.rgba(0xE0 / 255, 0x7A / 255, 0x5F / 255, 0.12)
                     : downloads.hovered || downloads.visualFocus ? Qt.rgba(0xE0 / 255, 0x7A / 255, 0x5F / 255, 0.06)
                     : "transparent"
                border.width: downloads.visualFocus ? 2 : 1
                border.color: "#E07A5F"
            }

            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                Icon { name: "download_done"; size: 20; color: "#E07A5F" }
                Label {
                    text: "Скачанные уроки"
                    textFormat: Text.PlainText
                    color: "#E07A5F"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                }
                Item { Layout.fillWidth: true }
            }
        }

        Button {
            id: check
            objectName: "CheckConnectionButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            highlighted: true
            enabled: !offline.checking
            Accessible.name: checkLabel.text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: offline.retry()

            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                Icon {
                    visible: !offline.checking
                    name: "refresh"
                    size: 20
                    color: checkLabel.color
                }
                BusyIndicator {
                    visible: offline.checking
                    running: offline.checking
                    implicitWidth: 20
                    implicitHeight: 20
                    padding: 0
                    Material.accent: "#6D6875"
                }
                Label {
                    id: checkLabel
                    text: offline.checking ? "Проверяем…" : "Проверить подключение"
                    textFormat: Text.PlainText
                    color: check.enabled ? "#FFFFFF" : "#6D6875"
                    font.pixelSize: 15
                    font.weight: Font.Medium
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
