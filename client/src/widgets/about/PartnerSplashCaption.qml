import QtQuick
import Tivola

// The line under the partners' logos that names the project. A plain Text, not a Label: the
// splash shows it before Qt Quick Controls are loaded.
Text {
    objectName: "PartnerSplashCaption"
    text: "Проект «Тивола»"
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    color: Theme.text.title
    font.pixelSize: 17
    font.weight: Font.DemiBold
    font.letterSpacing: -0.2
    // As a Paragraph spaces its lines: a fixed height from the size, 1.35 × here.
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * 1.35)
}
