import QtQuick
import Tivola

// The partners' logos on the splash screen, stacked and centred. The block keeps 32 units free
// on either side of a narrow window by shrinking as a whole.
Item {
    id: root

    property real availableWidth: parent ? parent.width : 325 + 64
    readonly property real factor: Math.max(0, Math.min(1, (availableWidth - 64) / 325))

    implicitWidth: 325 * factor
    implicitHeight: 349 * factor

    Accessible.role: Accessible.Graphic
    Accessible.name: "Логотипы партнёров проекта"

    // One row of the block: as wide as the block, with the logo's box centred in it. Sizes are
    // given at full scale. The dark theme gets the logo drawn with light lettering.
    component PartnerSlot: Item {
        id: slot

        required property real factor
        required property string logo
        required property real boxWidth
        required property real boxHeight
        property bool crop: false

        width: 325 * factor
        height: boxHeight * factor

        Image {
            anchors.centerIn: parent
            width: slot.boxWidth * slot.factor
            height: slot.height
            source: Qt.resolvedUrl("../../assets/partners/" + slot.logo + (Theme.isDark ? "_dark.png" : ".png"))
            fillMode: slot.crop ? Image.PreserveAspectCrop : Image.PreserveAspectFit
            clip: slot.crop
            // Each logo is drawn at its box's size (and at 2× and 3× as name@2x.png and
            // name@3x.png, picked on high-density screens), so it is shown unscaled and needs no
            // mipmaps: building them was the costliest part of the first frame under software
            // rendering.
            smooth: true
        }
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 34 * root.factor

        PartnerSlot { factor: root.factor; logo: "partner_1"; boxWidth: 175; boxHeight: 64 }
        // The second logo is as wide as its box and cut to it.
        PartnerSlot { factor: root.factor; logo: "partner_2"; boxWidth: 288; boxHeight: 64; crop: true }
        PartnerSlot { factor: root.factor; logo: "partner_3"; boxWidth: 325; boxHeight: 64 }
        PartnerSlot { factor: root.factor; logo: "partner_4"; boxWidth: 325; boxHeight: 55 }
    }
}
