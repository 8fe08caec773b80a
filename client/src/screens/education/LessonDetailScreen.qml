import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    property real lessonId
    property bool hasQuiz: false
    property var quizId
    // Opens with the video already full screen (a link to the film itself, a screenshot).
    property bool startFullscreen: false

    readonly property bool videoShown: detail.hasLesson && detail.streamUrl !== ""

    background: Rectangle {
        color: root.videoShown ? Theme.video.background : Theme.pageBackground
    }

    header: AppTitleBar {
        visible: !detail.fullscreen
        title: root.title
        style: root.videoShown ? Theme.video : Theme.titleBar
        backVisible: true
        backPops: false
        onBack: detail.back()
    }

    LessonDetailScreenModel {
        id: detail
        // Qt 6.4's qmllint has no type for the model's 64-bit ids.
        routeId: root.routeId // qmllint disable type
        lessonId: root.lessonId // qmllint disable type
        title: root.title
        hasQuiz: root.hasQuiz
        quizId: root.quizId
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: detail.loading
        visible: running
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !detail.loading && (detail.errorMessage !== "" || !detail.hasLesson)
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignHCenter
            visible: detail.errorMessage !== ""
            name: "lock"
            size: 48
            color: Theme.warning
        }

        Paragraph {
            Layout.fillWidth: true
            text: detail.errorMessage !== "" ? detail.errorMessage : "Ошибка загрузки"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.text.body
        }
    }

    // One player for both layouts: full screen only makes it larger, so playback goes on.
    Loader {
        id: player
        active: root.videoShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: detail.fullscreen ? parent.height
                                  : Math.max(180, Math.min(parent.width * 9 / 16, root.height * 0.38))

        sourceComponent: LessonVideoPlayer {
            // qmllint disable unqualified
            // Qt 6.4's qmllint misses this file's ids inside an inline component.
            routeId: root.routeId
            lessonId: root.lessonId
            cacheKey: detail.videoKey
            streamUrl: detail.streamUrl
            fullscreen: detail.fullscreen
            trackProgress: detail.trackProgress
            onProgressAnswered: answer => detail.onVideoProgress(answer)
            onExternalWatchConfirmed: result => detail.confirmExternalWatch(result)
            onFullscreenRequested: on => detail.applyFullscreenLayout(on)
            // qmllint enable unqualified
        }
    }

    Rectangle {
        visible: detail.hasLesson && detail.errorMessage === "" && !detail.fullscreen
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Below the player, not over it: the player's controls reach its bottom edge.
        anchors.top: root.videoShown ? player.bottom : parent.top
        radius: root.videoShown ? 20 : 0
        color: Theme.pageBackground

        ScrollColumn {
            anchors.fill: parent
            anchors.topMargin: 8
            spacing: 12

            Item { Layout.preferredHeight: 8 }

            RowLayout {
                spacing: 12

                Rectangle {
                    implicitWidth: kind.implicitWidth + 20
                    implicitHeight: 28
                    radius: 14
                    color: Theme.alpha(Theme.brand.primary, 0.14)

                    Label {
                        id: kind
                        anchors.centerIn: parent
                        text: detail.kindLabel
                        color: Theme.brand.primary
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }

                Icon {
                    visible: detail.showXp
                    name: "star"
                    size: 18
                    color: Theme.warning
                }

                Label {
                    visible: detail.showXp
                    text: "+" + detail.lesson.xpReward + " XP"
                    color: Theme.warning
                    font.weight: Font.DemiBold
                }
            }

            Label {
                Layout.fillWidth: true
                text: detail.displayTitle
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text.title
                font.pixelSize: 22
                font.bold: true
            }

            Paragraph {
                Layout.fillWidth: true
                visible: text !== ""
                text: detail.lesson.description
                textFormat: Text.PlainText
                color: Theme.text.body
            }

            RowLayout {
                Layout.fillWidth: true
                visible: detail.showWatchHint
                spacing: 10

                BusyIndicator {
                    visible: detail.marking
                    running: visible
                    implicitWidth: 22
                    implicitHeight: 22
                    padding: 0
                }

                Icon {
                    visible: !detail.marking
                    name: detail.watchHintIcon
                    size: 22
                    color: Theme.brand.primary
                }

                Paragraph {
                    Layout.fillWidth: true
                    text: detail.watchHintText
                    color: Theme.text.smallBody
                }
            }

            AppButton {
                Layout.fillWidth: true
                visible: detail.action !== LessonDetailScreenModel.None
                text: detail.actionText
                iconName: detail.action === LessonDetailScreenModel.Done ? "check" : ""
                busy: detail.completing || detail.marking
                enabled: (detail.action === LessonDetailScreenModel.Complete
                          || detail.action === LessonDetailScreenModel.MarkWatched)
                         && !detail.completing && !detail.marking
                onClicked: detail.action === LessonDetailScreenModel.Complete ? detail.complete() : detail.markWatched()
            }

            AppOutlinedButton {
                Layout.fillWidth: true
                visible: detail.quizVisible
                text: "Пройти тест"
                iconName: "quiz"
                enabled: detail.completed
                onClicked: detail.openQuiz()
            }

            Item { Layout.preferredHeight: 16 }
        }
    }

    // Back in full screen leaves the full screen; Esc does the same.
    Shortcut {
        sequence: "Esc"
        enabled: detail.fullscreen
        onActivated: detail.back()
    }

    Component.onCompleted: {
        detail.load()
        if (root.startFullscreen)
            detail.applyFullscreenLayout(true)
    }
}
