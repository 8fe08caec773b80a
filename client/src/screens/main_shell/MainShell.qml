import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The signed-in teen's or parent's home. Every tab's screen stays alive; only the selected one
// is shown. Wide windows get a side rail, narrow ones a bottom bar, both over the same tabs.
AppConnectivityGate {
    id: root
    objectName: "MainShell"

    MainShellModel {
        id: shell
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        windowWidth: root.width
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Rectangle {
                objectName: "NavigationRail"
                visible: shell.wide
                Layout.fillHeight: true
                Layout.preferredWidth: 104
                // The rail marks the selection in the program's own colour; its ground follows the theme.
                color: Theme.surface

                Behavior on color { ColorAnimation { duration: 200 } }

                ColumnLayout {
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 8
                    anchors.topMargin: 16
                    spacing: 8

                    Repeater {
                        model: shell.items

                        // qmllint disable unqualified
                        // Qt 6.4's qmllint misses this file's ids inside a delegate.
                        NavDestination {
                            required property navItem modelData
                            required property int index

                            Layout.fillWidth: true
                            item: modelData
                            labelText: modelData.label
                            selected: index === shell.selectedIndex
                            showIndicator: true
                            selectedGlyphSize: 26
                            onClicked: shell.selectedIndex = index
                        }
                        // qmllint enable unqualified
                    }
                }

                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: Theme.divider
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                StackLayout {
                    objectName: "tabs"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: shell.selectedIndex

                    Repeater {
                        model: shell.items

                        // qmllint disable unqualified
                        // Qt 6.4's qmllint misses this file's ids inside a delegate.
                        Loader {
                            required property navItem modelData
                            required property int index

                            Component.onCompleted: setSource(modelData.source, shell.tabProperties(index))
                        }
                        // qmllint enable unqualified
                    }
                }

                Rectangle {
                    objectName: "BottomBar"
                    visible: !shell.wide
                    Layout.fillWidth: true
                    implicitHeight: 68
                    color: Theme.bottomBar.background

                    Behavior on color { ColorAnimation { duration: 200 } }

                    // A soft shadow cast upwards parts the bar from the page, not a hard line.
                    Rectangle {
                        y: -height
                        width: parent.width
                        height: 10
                        gradient: Gradient {
                            GradientStop { position: 0; color: Theme.alpha(Theme.shadow, 0) }
                            GradientStop { position: 1; color: Theme.alpha(Theme.shadow, Theme.isDark ? 0.35 : 0.08) }
                        }
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 4
                        anchors.topMargin: 5
                        spacing: 4

                        Repeater {
                            model: shell.items

                            // qmllint disable unqualified
                            // Qt 6.4's qmllint misses this file's ids inside a delegate.
                            NavDestination {
                                required property navItem modelData
                                required property int index

                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                Layout.preferredWidth: 1
                                item: modelData
                                labelText: modelData.barLabel
                                selected: index === shell.selectedIndex
                                selectedColour: Theme.bottomBar.selected
                                unselectedColour: Theme.bottomBar.unselected
                                onClicked: shell.selectedIndex = index
                            }
                            // qmllint enable unqualified
                        }
                    }
                }
            }
        }
    }

    StackView.onActivating: shell.refresh()
    Component.onCompleted: shell.checkWellnessPrompt()
}
