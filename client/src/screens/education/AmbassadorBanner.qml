import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The way to the ambassador certificate: how many themes are done and, at the end, the
// certificate itself.
Pane {
    id: banner

    property ambassadorRecord ambassador

    signal certificateRequested()

    padding: 18

    background: Rectangle {
        radius: Theme.card.radius
        // Deep enough that the white text stays readable (4.5:1) on the lightest green.
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.darker(Theme.success, 1.45) }
            GradientStop { position: 1; color: Qt.darker(Theme.success, 1.8) }
        }
    }

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            spacing: 8

            Icon {
                name: "emoji_events"
                size: 24
                color: Theme.onAccent
            }

            Label {
                Layout.fillWidth: true
                text: "Посол безопасного общения"
                wrapMode: Text.WordWrap
                color: Theme.onAccent
                font.pixelSize: 17
                font.bold: true
            }
        }

        Paragraph {
            Layout.fillWidth: true
            text: banner.ambassador.text
            color: Theme.onAccent
        }

        LinkButton {
            text: "Образец именного сертификата"
            colour: Theme.onAccent
            onClicked: banner.certificateRequested()
        }

        AppButton {
            visible: banner.ambassador.allComplete && !banner.ambassador.hasCertificate
            text: "Получить именной сертификат"
            iconName: "workspace_premium"
            onClicked: banner.certificateRequested()
        }

        AppButton {
            visible: banner.ambassador.hasCertificate
            text: "Открыть сертификат"
            iconName: "workspace_premium"
            onClicked: banner.certificateRequested()
        }

        Paragraph {
            Layout.fillWidth: true
            visible: banner.ambassador.printedAvailable && banner.ambassador.hasCertificate
            text: "Печатный сертификат с подписями фонда и семейного центра можно получить у вашего соцработника."
            color: Theme.onAccent
            font.pixelSize: 13
        }
    }
}
