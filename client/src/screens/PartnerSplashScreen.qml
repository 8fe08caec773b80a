import QtQuick
import Tivola

// The first screen of the program. The window draws it before Qt Quick Controls are loaded
// (Main.qml), so it is built from plain Qt Quick items only; Controls, even Layouts, would
// cost more than the frame itself. It has no page background of its own: it is always the
// bottom of the stack, where the window's colour (the same page colour, eased the same way)
// shows through, and under software rendering a full-window rectangle would cost the first
// frame a shader of its own and a million pixels more.
Item {
    id: root

    property real routeId

    // Sized by whatever holds it: the window at first, the route stack after the hand-over.
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    PartnerSplashScreenModel {
        id: splash
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    AppLogo {
        id: logo
        anchors.top: parent.top
        anchors.topMargin: 28
        anchors.horizontalCenter: parent.horizontalCenter
        size: 88
        radius: 22
        shadow: true
    }

    // Centred in the room between the logo and the caption.
    PartnerLogos {
        width: implicitWidth
        height: implicitHeight
        x: Math.round((root.width - width) / 2)
        y: logo.y + logo.height + Math.round((caption.y - logo.y - logo.height - height) / 2)
        availableWidth: root.width
    }

    PartnerSplashCaption {
        id: caption
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 32
    }

    Component.onCompleted: splash.start()
}
