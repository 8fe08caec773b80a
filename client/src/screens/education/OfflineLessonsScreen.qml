import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    header: AppTitleBar {
        title: "Скачанные уроки"
        backVisible: Navigator.depth > 1

        BarButton {
            iconName: "refresh"
            Accessible.name: "Обновить"
            ToolTip.text: Accessible.name
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: offline.load()
        }

        BarButton {
            objectName: "CheckInternetButton"
            iconName: "wifi"
            enabled: !offline.busy
            Accessible.name: "Проверить интернет"
            ToolTip.text: Accessible.name
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: offline.checkInternet()
        }
    }

    OfflineLessonsScreenModel {
        id: offline
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: offline.loading
        visible: running
    }

    Paragraph {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !offline.loading && offline.lessons.length === 0
        text: "Нет скачанных уроков. Когда появится интернет, откройте курс и скачайте видео для офлайн-просмотра."
        horizontalAlignment: Text.AlignHCenter
        color: Theme.text.body
    }

    ScrollColumn {
        anchors.fill: parent
        visible: !offline.loading && offline.lessons.length > 0
        spacing: 10

        Item { Layout.preferredHeight: 4 }

        Repeater {
            model: offline.lessons

            delegate: OfflineLessonCard {
                required property offlineLessonRecord modelData
                required property int index
                Layout.fillWidth: true
                lesson: modelData
                // qmllint disable unqualified
                // Qt 6.4's qmllint misses this file's ids inside a delegate.
                onClicked: offline.openLesson(index)
                // qmllint enable unqualified
            }
        }

        Item { Layout.preferredHeight: 16 }
    }

    // The desktop's pull-to-refresh.
    Shortcut {
        sequence: "F5"
        onActivated: offline.load()
    }

    Component.onCompleted: offline.load()
}
