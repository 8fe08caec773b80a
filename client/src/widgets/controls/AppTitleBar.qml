import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The bar at the top of a screen: its title centred, an optional back arrow, and room for
// actions on the right. It lies flat on the page, without a shadow.
ToolBar {
    id: bar

    property string title
    // A lesson with a video has a black bar, like the player under it.
    property titleBarStyle style: Theme.titleBar
    property bool backVisible: false
    property bool backEnabled: true
    // When false the arrow only says `back`: a screen with steps goes back a step first.
    property bool backPops: true
    default property alias actions: trailing.data

    signal back()

    implicitHeight: 56
    leftPadding: 4
    rightPadding: 4

    background: Rectangle {
        color: bar.style.background

        Behavior on color { ColorAnimation { duration: 200 } }
    }

    BarButton {
        id: back
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.backVisible
        enabled: bar.backEnabled
        iconName: "arrow_back"
        ink: bar.style.foreground
        Accessible.name: "Назад"
        onClicked: bar.backPops ? Navigator.pop() : bar.back()
    }

    Label {
        anchors.centerIn: parent
        // Centred on the bar, not between the arrow and the actions, so it never leans aside.
        width: Math.max(0, parent.width - 2 * Math.max(back.visible ? back.width : 0, trailing.width) - 16)
        text: bar.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        color: bar.style.foreground
        font.pixelSize: 20
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }

    RowLayout {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
