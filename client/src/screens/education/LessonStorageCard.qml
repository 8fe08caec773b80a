import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// How much of this theme and of all themes is stored on this machine, with the ways to
// download the theme's videos and to remove them again.
AppCard {
    id: card

    required property LessonsScreenModel model

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            spacing: 8

            Icon {
                name: "storage"
                size: 22
                color: Theme.brand.primary
            }

            Label {
                text: "Видео на устройстве"
                color: Theme.text.title
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }

        Label {
            Layout.fillWidth: true
            text: card.model.totalStorageText
            wrapMode: Text.WordWrap
            color: Theme.text.body
        }

        Label {
            Layout.fillWidth: true
            visible: text !== ""
            text: card.model.themeStorageText
            wrapMode: Text.WordWrap
            color: Theme.text.body
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            AppButton {
                visible: card.model.themeStorageText !== ""
                text: card.model.downloadButtonText
                iconName: card.model.allDownloaded ? "download_done" : "download"
                enabled: !card.model.allDownloaded && !card.model.downloading && !card.model.busy
                onClicked: card.model.downloadAllVideos()
            }

            AppOutlinedButton {
                visible: card.model.canDeleteTheme
                text: "Удалить видео темы"
                iconName: "delete"
                enabled: !card.model.downloading && !card.model.busy
                onClicked: card.model.deleteCourseVideos()
            }
        }

        LinkButton {
            visible: card.model.deleteAllText !== ""
            text: card.model.deleteAllText
            colour: Theme.error
            enabled: !card.model.downloading && !card.model.busy
            onClicked: card.model.deleteAllVideos()
        }
    }
}
