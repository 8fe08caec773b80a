import QtQuick
import QtQuick.Controls
import Tivola

// Stands in for a screen that has not been built yet, so its route can already be reached.
AppPage {
    property string screenName

    Label {
        anchors.centerIn: parent
        text: screenName
        textFormat: Text.PlainText
        font.pixelSize: 22
        color: Theme.text.title
    }
}
