import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import QtMultimedia
import Tivola

// The lesson video player: the picture with its own controls, the loading view and, when the
// video cannot be shown here, the explanation with the ways out. One instance stays while its
// host switches between embedded and full screen, so playback goes on where it was.
Rectangle {
    id: root

    property real routeId
    property real lessonId
    property string cacheKey
    property string streamUrl
    property bool fullscreen: false
    property bool trackProgress: false
    // Embedded the controls are larger; full screen has room to spare.
    readonly property real mainIconSize: root.fullscreen ? 32 : 40

    signal progressAnswered(var answer)
    signal externalWatchConfirmed(var result)
    signal fullscreenRequested(bool on)

    color: Theme.video.background
    clip: true
    Accessible.name: "Видеоплеер"

    LessonVideoPlayerModel {
        id: player
        // Qt 6.4's qmllint has no type for the model's 64-bit ids.
        routeId: root.routeId // qmllint disable type
        lessonId: root.lessonId // qmllint disable type
        cacheKey: root.cacheKey
        streamUrl: root.streamUrl
        fullscreen: root.fullscreen
        trackProgress: root.trackProgress
        surface: output
        onProgressAnswered: answer => root.progressAnswered(answer)
        onExternalWatchConfirmed: result => root.externalWatchConfirmed(result)
        onFullscreenRequested: on => root.fullscreenRequested(on)
    }

    VideoOutput {
        id: output
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
        visible: player.ready
    }

    // A tap shows or hides the controls.
    MouseArea {
        anchors.fill: parent
        enabled: player.ready
        onClicked: player.toggleControls()
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: player.ready && player.buffering
        running: visible
        Material.accent: Theme.brand.primary
    }

    PlayerButton {
        anchors.centerIn: parent
        visible: player.showLargePlay
        iconName: "play_arrow"
        iconSize: 48
        tip: "Воспроизвести"
        onClicked: player.togglePlay()
    }

    Item {
        id: controls
        anchors.fill: parent
        visible: opacity > 0
        opacity: player.ready && player.controlsVisible ? 1 : 0
        enabled: player.ready && player.controlsVisible

        Behavior on opacity { NumberAnimation { duration: 200 } }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: bottomRow.implicitHeight + 24
            color: Theme.alpha(Theme.video.background, 0.45)
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            spacing: 8

            PlayerButton {
                visible: root.fullscreen
                iconName: "arrow_back"
                tip: "Свернуть"
                onClicked: player.leaveFullscreen()
            }

            Item { Layout.fillWidth: true }

            Icon {
                visible: player.showCloudIcon
                name: "cloud_download"
                color: Theme.video.foreground
                Accessible.ignored: false
                Accessible.name: "Видео сохраняется для просмотра без интернета"
            }

            PlayerButton {
                text: player.rateLabel
                tip: "Скорость"
                onClicked: speedSheet.open()
            }

            PlayerButton {
                iconName: root.fullscreen ? "fullscreen_exit" : "fullscreen"
                tip: root.fullscreen ? "Свернуть" : "Полный экран"
                onClicked: player.toggleFullscreen()
            }
        }

        RowLayout {
            id: bottomRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 8

            PlayerButton {
                iconName: player.playing ? "pause" : "play_arrow"
                iconSize: root.mainIconSize
                tip: player.playing ? "Пауза" : "Воспроизвести"
                onClicked: player.togglePlay()
            }

            Slider {
                id: seek
                Layout.fillWidth: true
                from: 0
                to: 1
                value: player.progress
                Accessible.name: "Позиция в видео"
                onMoved: player.seekTo(value)

                FocusRing {
                    owner: seek
                    controlRadius: 4
                    border.color: Theme.video.foreground
                }
            }

            Label {
                text: player.timeText
                color: Theme.video.foreground
                font.pixelSize: 13
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 360)
        visible: !player.hasError && !player.ready
        spacing: 12

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
            Material.accent: Theme.brand.primary
        }

        Label {
            Layout.fillWidth: true
            text: player.loadingText
            color: Theme.video.foreground
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        ProgressBar {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 200
            visible: player.downloading && player.downloadPercent > 0
            value: player.downloadPercent / 100
            Material.accent: Theme.brand.primary
            Accessible.name: player.loadingText
        }
    }

    Flickable {
        id: errorView
        anchors.fill: parent
        visible: player.hasError
        contentHeight: errorColumn.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // The embedded player is short: the bar shows that the ways out lie further down.
        ScrollBar.vertical: ScrollBar {
            policy: errorView.contentHeight > errorView.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        // A button reached with Tab scrolls into view.
        function reveal(item) {
            const top = item.mapToItem(errorColumn, 0, 0).y + errorColumn.y
            if (top < contentY)
                contentY = Math.max(0, top - 8)
            else if (top + item.height > contentY + height)
                contentY = Math.min(contentHeight - height, top + item.height - height + 8)
        }

        ColumnLayout {
            id: errorColumn
            x: Math.max(16, (errorView.width - width) / 2)
            y: 16
            width: Math.min(errorView.width - 32, 520)
            spacing: 10

            Icon {
                Layout.alignment: Qt.AlignHCenter
                name: "videocam_off"
                size: 40
                color: Theme.video.foreground
            }

            Label {
                Layout.fillWidth: true
                text: "Не удалось открыть видео в приложении"
                color: Theme.video.foreground
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }

            ErrorSection {
                heading: "Причина"
                body: player.errorReason
                emphasized: true
            }

            ErrorSection {
                heading: "Подробнее"
                body: player.errorDetails
            }

            ErrorSection {
                heading: "Что делать"
                body: player.errorAdvice
            }

            AppButton {
                Layout.fillWidth: true
                visible: root.streamUrl !== ""
                text: "Открыть в браузере"
                iconName: "open_in_browser"
                enabled: !player.externalDownloadRunning
                onClicked: player.openInBrowser()
                onActiveFocusChanged: if (activeFocus) errorView.reveal(this)
            }

            AppOutlinedButton {
                Layout.fillWidth: true
                text: player.externalDownloadRunning ? "Скачивание… " + player.externalDownloadPercent + "%" : "Скачать и открыть файл"
                iconName: "download"
                busy: player.externalDownloadRunning
                busyKeepsLabel: true
                enabled: !player.externalDownloadRunning
                onClicked: player.downloadAndOpenExternal()
                onActiveFocusChanged: if (activeFocus) errorView.reveal(this)
            }

            AppOutlinedButton {
                Layout.fillWidth: true
                text: "Показать скачанное видео"
                iconName: "folder_open"
                enabled: !player.externalDownloadRunning
                onClicked: player.showCachedVideoFolder()
                onActiveFocusChanged: if (activeFocus) errorView.reveal(this)
            }

            AppOutlinedButton {
                Layout.fillWidth: true
                text: "Повторить в приложении"
                iconName: "refresh"
                enabled: !player.externalDownloadRunning
                onClicked: player.retryInApp()
                onActiveFocusChanged: if (activeFocus) errorView.reveal(this)
            }

            AppButton {
                Layout.fillWidth: true
                visible: player.offersConfirmation
                text: "Я посмотрел(а) видео"
                iconName: "task_alt"
                busy: player.confirming
                enabled: !player.confirming && !player.externalDownloadRunning
                onClicked: player.showVideoProblemDialog()
                onActiveFocusChanged: if (activeFocus) errorView.reveal(this)
            }

            Label {
                Layout.fillWidth: true
                visible: player.offersConfirmation
                text: "После просмотра в браузере или файле нажмите кнопку выше — урок засчитается и откроется следующий."
                color: Theme.video.foreground
                opacity: 0.8
                wrapMode: Text.WordWrap
                font.pixelSize: 13
            }

            AppOutlinedButton {
                Layout.fillWidth: true
                visible: root.fullscreen
                text: "Закрыть полный экран"
                iconName: "fullscreen_exit"
                onClicked: player.leaveFullscreen()
                onActiveFocusChanged: if (activeFocus) errorView.reveal(this)
            }
        }
    }

    PlaybackSpeedSheet {
        id: speedSheet
        parent: Overlay.overlay
        player: player
    }

    component ErrorSection: ColumnLayout {
        property string heading
        property string body
        property bool emphasized: false

        Layout.fillWidth: true
        spacing: 2

        Label {
            Layout.fillWidth: true
            text: parent.heading
            color: Theme.video.foreground
            opacity: 0.7
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }

        Label {
            Layout.fillWidth: true
            text: parent.body
            textFormat: Text.PlainText
            color: Theme.video.foreground
            wrapMode: Text.WordWrap
            font.pixelSize: parent.emphasized ? 16 : 14
            font.weight: parent.emphasized ? Font.DemiBold : Font.Normal
        }
    }

    Component.onCompleted: player.start()
}
