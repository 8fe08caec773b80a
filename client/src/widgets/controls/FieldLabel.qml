import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The name of a form field, above it.
Label {
    Layout.topMargin: 10
    textFormat: Text.PlainText
    color: Theme.text.label
    font.pixelSize: 13
    font.weight: Font.DemiBold
}
