import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    header: AppTitleBar {
        title: "Курс"

        BarButton {
            iconName: "refresh"
            Accessible.name: "Обновить"
            enabled: !courses.busy
            onClicked: courses.load()
        }
    }

    CoursesScreenModel {
        id: courses
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: courses.loading && courses.courses.length === 0
        visible: running
    }

    ScrollColumn {
        anchors.fill: parent
        spacing: 12
        refreshable: true
        refreshing: courses.busy
        onRefreshRequested: courses.load()

        Item { Layout.preferredHeight: 4 }

        MascotEmptyState {
            Layout.fillWidth: true
            visible: courses.welcomeText !== ""
            message: courses.welcomeText
            mood: MascotMood.Neutral
        }

        AmbassadorBanner {
            Layout.fillWidth: true
            visible: courses.hasAmbassador
            ambassador: courses.ambassador
            onCertificateRequested: courses.openCertificate()
        }

        Repeater {
            model: courses.courses

            delegate: CourseCard {
                required property courseRecord modelData
                Layout.fillWidth: true
                course: modelData
                // qmllint disable unqualified
                // Qt 6.4's qmllint misses this file's ids inside a delegate.
                onClicked: courses.openCourse(modelData.position)
                // qmllint enable unqualified
            }
        }

        Item { Layout.preferredHeight: 16 }
    }

    Component.onCompleted: courses.load()
}
