import QtQuick
import QtQuick.Controls
import Tivola

// A downloaded lesson played on its own page, titled with the lesson's title.
AppPage {
    id: root

    property real lessonId
    property string cacheKey
    property string streamUrl
    property bool trackProgress

    header: AppTitleBar {
        title: root.title
        backVisible: true
    }

    // Embedded, never in full screen: the page is the lesson's own and has nothing else on it.
    LessonVideoPlayer {
        objectName: "LessonVideoPlayerArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(180, Math.min(parent.width * 9 / 16, parent.height))
        // Qt 6.4's qmllint has no type for the page's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        lessonId: root.lessonId
        cacheKey: root.cacheKey
        streamUrl: root.streamUrl
        trackProgress: root.trackProgress
    }
}
