import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

GateScreenLayout {
    id: root

    property var status

    iconName: "desktop_windows"
    iconColor: Theme.primary
    heading: "Нужно обновить приложение"
    message: update.headline
    actionText: "Скачать для Windows"
    actionIcon: "download"
    onActionTriggered: update.download()

    ForceUpdateScreenModel {
        id: update
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        status: root.status
    }

    Repeater {
        model: update.changelogLines
        delegate: Label {
            required property string modelData
            Layout.fillWidth: true
            text: modelData
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.text.body
            font.pixelSize: 15
        }
    }
}
