import QtQuick
import Tivola

// The line under the partners' logos that names the project.
Paragraph {
    objectName: "PartnerSplashCaption"
    text: "Проект «Тивола»"
    horizontalAlignment: Text.AlignHCenter
    color: Theme.text.title
    font.pixelSize: 17
    font.weight: Font.DemiBold
    font.letterSpacing: -0.2
    lineSpacing: 1.35
}
