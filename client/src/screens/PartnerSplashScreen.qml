import QtQuick
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    PartnerSplashScreenModel {
        id: splash
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item { Layout.preferredHeight: 28 }

        AppLogo {
            Layout.alignment: Qt.AlignHCenter
            size: 88
            radius: 22
            shadow: true
        }

        Item { Layout.fillHeight: true }

        PartnerLogos {
            Layout.alignment: Qt.AlignHCenter
            availableWidth: root.width
        }

        Item { Layout.fillHeight: true }

        PartnerSplashCaption {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
        }

        Item { Layout.preferredHeight: 32 }
    }

    Component.onCompleted: splash.start()
}
