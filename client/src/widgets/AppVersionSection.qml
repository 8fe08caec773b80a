import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The profile's card about this build and the newest one.
Rectangle {
    id: card

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 2 * 16
    radius: 14
    color: Theme.cardSurface
    border.color: Theme.borderSubtle

    AppVersionSectionModel {
        id: version
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Icon {
                name: "update"
                size: 22
                color: Theme.primary
            }
            Label {
                Layout.fillWidth: true
                text: "Версия приложения"
                textFormat: Text.PlainText
                color: Theme.text.title
                font.pixelSize: 16
                font.bold: true
                Accessible.role: Accessible.Heading
            }
        }

        Label {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: "Установлена: " + version.installed
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.text.body
            font.pixelSize: 14
        }

        Label {
            Layout.fillWidth: true
            visible: version.available !== ""
            text: version.isCurrent ? "Актуальная версия" : "Доступна: " + version.available
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: version.isCurrent ? Theme.success : Theme.warning
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        Label {
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: version.changelogLines.length > 0
            text: "Что нового:"
            textFormat: Text.PlainText
            color: Theme.text.body
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        Repeater {
            model: version.changelogLines

            Paragraph {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                color: Theme.text.smallBody
                lineSpacing: 1.35
            }
        }
    }

    Component.onCompleted: version.load()
}
