import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

Page {
    id: root

    property real routeId

    background: Rectangle { color: Theme.pageBackground }
    header: AppTitleBar { title: "Справка по приложению"; backVisible: true }

    AppHelpScreenModel {
        id: help
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(720, scroll.availableWidth - 48)
            x: (scroll.availableWidth - width) / 2
            spacing: 12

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
}
