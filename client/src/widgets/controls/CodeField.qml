import QtQuick
import Tivola

// The six digits of a code from an e-mail: digits only, large and spaced, centred.
AppTextField {
    placeholderText: "000000"
    maximumLength: 6
    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
    inputMethodHints: Qt.ImhDigitsOnly
    horizontalAlignment: TextInput.AlignHCenter
    font.pixelSize: 26
    font.letterSpacing: 8
    font.bold: true
}
