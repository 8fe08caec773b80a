import QtQuick
import QtQuick.Layouts
import Tivola

// The mascot's picture in a tinted circle above a speech box with its message. The mood sets
// the tint, a badge for the cheerful and the supportive moods, and the text's emphasis.
ColumnLayout {
    id: bubble

    readonly property color boxColor: Theme.cardSurface
    readonly property color boxBorderColor: Theme.borderSubtle
    readonly property color onSurface: Theme.onSurface

    property int mood: MascotMood.Neutral
    property string message
    property real size: 110
    // Which mascot to show; left undefined, the signed-in user's role decides.
    property var isParent
    property int horizontalAlignment: Text.AlignHCenter
    property url source: MascotAssets.imageFor(isParent)

    readonly property color accent: MascotMoodLook.accent(mood, Theme.mascot)
    readonly property string badge: MascotMoodLook.badge(mood)
    // Support is said with a firmer circle and the strongest text colour.
    readonly property bool supportive: mood === MascotMood.Support

    spacing: 14

    Rectangle {
        id: circle
        objectName: "MascotCircle"
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: bubble.size + 24
        implicitHeight: implicitWidth
        radius: width / 2
        color: Theme.alpha(bubble.accent, bubble.supportive ? 0.14 : 0.08)
        border.color: Theme.alpha(bubble.accent, 0.25)
        border.width: bubble.supportive ? 2 : 1

        Image {
            id: picture
            anchors.centerIn: parent
            width: bubble.size
            height: bubble.size
            source: bubble.source
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }

        Icon {
            objectName: "MascotPaw"
            anchors.centerIn: parent
            // Qt 6.4's qmllint does not know the methods of a url.
            visible: picture.status === Image.Error || bubble.source.toString() === "" // qmllint disable type
            name: "pets"
            size: bubble.size * 0.7
            color: bubble.accent
        }

        Text {
            objectName: "MascotBadge"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: -4
            anchors.rightMargin: -4
            visible: bubble.badge !== ""
            text: bubble.badge
            textFormat: Text.PlainText
            font.pixelSize: 22
            Accessible.ignored: true
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: messageLabel.implicitHeight + 28
        color: bubble.boxColor
        border.color: bubble.boxBorderColor
        border.width: 1
        radius: 16

        Paragraph {
            id: messageLabel
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 14
            anchors.bottomMargin: 14
            text: bubble.message
            horizontalAlignment: bubble.horizontalAlignment
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15
            font.weight: bubble.mood === MascotMood.Greeting ? Font.DemiBold : Font.Normal
            lineSpacing: 1.45
        }

        // Other moods keep the style's text colour.
        Binding {
            target: messageLabel
            property: "color"
            value: bubble.onSurface
            when: bubble.supportive
        }
    }
}
