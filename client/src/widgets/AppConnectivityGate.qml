import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// Wraps one screen: while the network is away, a strip above it leads to offline mode.
Item {
    id: gate

    property real routeId
    // Lets tests probe more often than the half-minute the program uses.
    property alias periodMs: connectivity.periodMs
    default property alias content: body.data

    AppConnectivityGateModel {
        id: connectivity
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: gate.routeId // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AbstractButton {
            id: strip
            objectName: "OfflineStrip"
            Layout.fillWidth: true
            visible: connectivity.offline
            focusPolicy: Qt.NoFocus
            Accessible.name: message.text
            onClicked: connectivity.openOfflineMode()

            background: Rectangle { color: Theme.alpha(Theme.warning, 0.15) }

            contentItem: RowLayout {
                spacing: 10

                Icon {
                    Layout.leftMargin: 16
                    name: "wifi_off"
                    size: 20
                    color: Theme.warning
                }

                Label {
                    id: message
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.bottomMargin: 8
                    text: "Нет интернета. Включите сеть или откройте скачанные уроки."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: Theme.text.body
                }

                LinkButton {
                    Layout.rightMargin: 12
                    text: "Офлайн"
                    onClicked: connectivity.openOfflineMode()
                }
            }
        }

        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    Component.onCompleted: connectivity.start()
}
