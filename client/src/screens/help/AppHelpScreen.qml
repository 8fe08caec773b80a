import QtQuick
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    header: AppTitleBar { title: "Справка по приложению"; backVisible: true }

    AppHelpScreenModel {
        id: help
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    ScrollColumn {
        anchors.fill: parent

        Item { Layout.preferredHeight: 12 }

        HelpIntroBanner {
            Layout.bottomMargin: 8
            text: help.introText
        }

        Repeater {
            model: help.sections

            HelpSection {
                required property helpTopic modelData
                icon: modelData.icon
                tint: modelData.tint
                heading: modelData.title
                text: modelData.text
            }
        }

        Item { Layout.preferredHeight: 24 }
    }
}
