import QtQuick
import QtQuick.Controls
import Tivola

// Stands in for a screen that has not been built yet, so its route can already be reached.
AppPage {
    id: root

    property string screenName

    Label {
        anchors.centerIn: parent
        text: root.screenName
        textFormat: Text.PlainText
        font.pixelSize: 22
        color: Theme.text.title
    }
}
