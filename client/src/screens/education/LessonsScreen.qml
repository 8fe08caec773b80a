import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    property real courseId
    property int orderIndex: 1

    header: AppTitleBar {
        title: root.title
        backVisible: true

        BarButton {
            iconName: "refresh"
            Accessible.name: "Обновить"
            enabled: !lessons.busy
            onClicked: lessons.load()
        }
    }

    LessonsScreenModel {
        id: lessons
        // Qt 6.4's qmllint has no type for the model's 64-bit ids.
        routeId: root.routeId // qmllint disable type
        courseId: root.courseId // qmllint disable type
        title: root.title
        orderIndex: root.orderIndex
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: lessons.loading && lessons.lessons.length === 0
        visible: running
    }

    ScrollColumn {
        anchors.fill: parent
        spacing: 10
        refreshable: true
        refreshing: lessons.busy
        onRefreshRequested: lessons.load()

        Item { Layout.preferredHeight: 4 }

        LessonStorageCard {
            Layout.fillWidth: true
            model: lessons
        }

        Repeater {
            model: lessons.lessons

            delegate: LessonTile {
                required property lessonRecord modelData
                required property int index
                Layout.fillWidth: true
                lesson: modelData
                // qmllint disable unqualified
                // Qt 6.4's qmllint misses this file's ids inside a delegate.
                showXp: lessons.showXp
                onClicked: lessons.openLesson(index)
                // qmllint enable unqualified
            }
        }

        Item { Layout.preferredHeight: 16 }
    }

    DownloadProgressDialog {
        visible: lessons.downloading
        fileText: lessons.downloadFileText
        value: lessons.downloadValue
    }

    Component.onCompleted: lessons.load()
}
