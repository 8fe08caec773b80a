import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The staff homes' bar: whose desk this is, over the signed-in name, and the way out.
ToolBar {
    id: bar

    property string heading
    property string displayName
    property bool busy: false

    signal signOutClicked()

    implicitHeight: 64
    leftPadding: 24
    rightPadding: 16

    background: Rectangle {
        color: Theme.titleBar.background

        Behavior on color { ColorAnimation { duration: 200 } }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                Layout.fillWidth: true
                text: bar.heading
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.titleBar.foreground
                font.pixelSize: 18
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }

            Label {
                objectName: "StaffDisplayName"
                Layout.fillWidth: true
                visible: text !== ""
                text: bar.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.titleBar.foreground
                opacity: 0.85
                font.pixelSize: 14
            }
        }

        BarButton {
            objectName: "SignOutButton"
            text: "Выйти"
            iconName: "logout"
            enabled: !bar.busy
            onClicked: bar.signOutClicked()
        }
    }
}
