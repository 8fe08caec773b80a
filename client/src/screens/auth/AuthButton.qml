import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tivola

// A full-width action of the account screens, filled in its colour or outlined, with an icon
// before its text and a progress ring in place of the text while busy. Enter presses it as
// Space does.
Button {
    id: control

    property string iconName
    property color fillColor: "#E07A5F"
    property bool outlined: false
    property bool busy: false

    readonly property color foreground: outlined ? "#3D405B" : "#FFFFFF"

    Layout.fillWidth: true
    topInset: 0
    bottomInset: 0
    topPadding: 11
    bottomPadding: 11
    leftPadding: 16
    rightPadding: 16
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Item {
        id: face

        readonly property real iconSpace: icon.visible ? icon.implicitWidth + 8 : 0

        implicitWidth: iconSpace + caption.implicitWidth
        implicitHeight: Math.max(caption.implicitHeight, 24)

        // The icon and the text are centred together, also when the text wraps in a narrow
        // window: the icon keeps to the widest line.
        Icon {
            id: icon
            x: (face.width - face.iconSpace - caption.contentWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName !== "" && !control.busy
            name: control.iconName
            size: 20
            color: control.foreground
        }

        Label {
            id: caption
            width: Math.min(implicitWidth, face.width - face.iconSpace)
            x: icon.x + face.iconSpace - (width - contentWidth) / 2
            anchors.verticalCenter: parent.verticalCenter
            visible: !control.busy
            text: control.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: control.foreground
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }

        BusyIndicator {
            anchors.centerIn: parent
            implicitWidth: 28
            implicitHeight: 28
            visible: control.busy
            running: control.busy
            Material.accent: control.foreground
        }
    }

    background: Rectangle {
        implicitHeight: 46
        radius: 12
        color: {
            if (!control.outlined)
                return control.down ? Qt.darker(control.fillColor, 1.12)
                                    : control.hovered ? Qt.darker(control.fillColor, 1.05) : control.fillColor
            return control.down || control.hovered ? Qt.rgba(control.fillColor.r, control.fillColor.g,
                                                              control.fillColor.b, 0.12)
                                                   : "#FFFEFE"
        }
        opacity: control.enabled || control.busy ? 1 : 0.5
        border.width: control.visualFocus ? 2 : control.outlined ? 1.5 : 0
        border.color: control.visualFocus ? "#3D405B" : control.fillColor

        Behavior on color { ColorAnimation { duration: 120 } }
    }
}
