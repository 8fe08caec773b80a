import QtQuick
import Tivola

// What an empty list shows: the mascot with a short message.
Item {
    id: emptyState

    property alias message: bubble.message
    property alias mood: bubble.mood

    implicitWidth: bubble.implicitWidth + 48
    implicitHeight: bubble.implicitHeight + 64

    MascotBubble {
        id: bubble
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 32
        anchors.bottomMargin: 32
        size: 110
        mood: MascotMood.Neutral
    }
}
