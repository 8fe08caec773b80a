import QtQuick
import QtQuick.Controls
import Tivola

// The line under the partners' logos that names the project.
Label {
    objectName: "PartnerSplashCaption"
    text: "Проект «Тивола»"
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    color: Theme.text.title
    font.pixelSize: 17
    font.weight: Font.DemiBold
    font.letterSpacing: -0.2
    lineHeight: 1.35
}
