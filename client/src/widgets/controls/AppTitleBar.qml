import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The bar at the top of a screen: its title centred, an optional back arrow, and room for
// actions on the right. It lies flat on the page, without a shadow.
ToolBar {
    id: bar

    property string title
    property bool backVisible: false
    default property alias actions: trailing.data

    implicitHeight: 56
    leftPadding: 4
    rightPadding: 4

    background: Rectangle {
        color: Theme.titleBar.background

        Behavior on color { ColorAnimation { duration: 200 } }
    }

    BarButton {
        id: back
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: bar.backVisible
        iconName: "arrow_back"
        Accessible.name: "Назад"
        onClicked: Navigator.pop()
    }

    Label {
        anchors.centerIn: parent
        // Centred on the bar, not between the arrow and the actions, so it never leans aside.
        width: Math.max(0, parent.width - 2 * Math.max(back.visible ? back.width : 0, trailing.width) - 16)
        text: bar.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        color: Theme.titleBar.foreground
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
