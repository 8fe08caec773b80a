import QtQuick
import Tivola

// The program's logo: its artwork as a rounded square on a soft shadow.
RoundedImage {
    property real size: 88

    implicitWidth: size
    implicitHeight: size
    radius: 22
    shadow: true
    source: Qt.resolvedUrl("../../assets/ava.png")

    Accessible.role: Accessible.Graphic
    Accessible.name: "Логотип Тивола"
}
