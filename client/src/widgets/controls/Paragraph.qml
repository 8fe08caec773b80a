import QtQuick
import QtQuick.Controls

// Running text: wrapped, plain, with its lines spaced from the font size. A proportional line
// height would multiply the font's own line spacing (about 1.36 of the size here) and leave
// paragraphs nearly double-spaced, so the height is fixed from size × factor instead.
Label {
    // Lines apart as a multiple of the font size.
    property real lineSpacing: 1.5

    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    font.pixelSize: 14
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * lineSpacing)
}
