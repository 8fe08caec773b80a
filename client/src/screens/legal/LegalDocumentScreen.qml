import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    property string slug

    header: AppTitleBar { title: root.title; backVisible: true }

    LegalDocumentScreenModel {
        id: legal
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        slug: root.slug
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: legal.loading
        visible: running
    }

    Paragraph {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: legal.errorText !== ""
        text: legal.errorText
        color: Theme.text.smallBody
        horizontalAlignment: Text.AlignHCenter
    }

    ScrollColumn {
        anchors.fill: parent
        visible: !legal.loading && legal.errorText === ""

        Paragraph {
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: legal.versionDate !== ""
            text: "Дата вступления в силу: " + legal.versionDate
            color: Theme.text.smallBody
            font.pixelSize: 13
        }

        Paragraph {
            Layout.fillWidth: true
            Layout.bottomMargin: 24
            text: legal.content
            color: Theme.text.body
            lineSpacing: 1.55
        }
    }

    Component.onCompleted: legal.load()
}
