import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The crisis screen: the mascot's few calm words and the ways to get help, on a page of its
// own colour. It has no way back: only its cross closes it (Navigator refuses the back action).
AppPage {
    id: root

    // The safety case as the server or the on-machine filter described it.
    property var payload: ({})

    background: Rectangle { color: Theme.crisis.background }

    SafetySupportScreenModel {
        id: support
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        payload: root.payload
    }

    ToolButton {
        id: closeButton
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 12
        z: 1
        focusPolicy: Qt.StrongFocus
        text: "Закрыть"
        display: AbstractButton.IconOnly
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: text
        onClicked: support.close()
        Keys.onReturnPressed: support.close()
        Keys.onEnterPressed: support.close()

        contentItem: Icon {
            name: "close"
            color: Theme.crisis.foreground
        }

        background: Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: Theme.alpha(Theme.crisis.foreground, closeButton.down ? 0.16 : closeButton.hovered ? 0.08 : 0)

            FocusRing {
                owner: closeButton
                controlRadius: parent.radius
                border.color: Theme.crisis.foreground
            }
        }
    }

    ScrollColumn {
        id: scroll
        anchors.fill: parent
        anchors.topMargin: 56
        maxContentWidth: 520

        // The spare height of a tall window goes above and below, so the help sits in the middle.
        Item { Layout.fillHeight: true }

        // The bubble is given its width by a binding, not by this layout: laid out inside the
        // column, its box kept the height of the text's first, narrowest wrapping.
        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: bubble.implicitHeight

            MascotBubble {
                id: bubble
                width: parent.width
                mood: MascotMood.Support
                size: 100
                message: support.message
            }
        }

        Repeater {
            id: tiles
            model: support.actions

            CrisisTile {
                required property int index
                required property crisisAction modelData

                Layout.fillWidth: true
                offer: modelData
                // qmllint disable unqualified
                // Qt 6.4's qmllint misses this file's ids inside a delegate.
                onClicked: support.activate(index)
                // qmllint enable unqualified
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 24
        }
    }

    // A keyboard user starts on the first way to get help, not on the cross.
    Component.onCompleted: tiles.itemAt(0)?.forceActiveFocus(Qt.OtherFocusReason)
}
