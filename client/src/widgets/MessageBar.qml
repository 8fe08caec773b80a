import QtQuick
import QtQuick.Controls
import Tivola

// A short message at the bottom of the window that hides itself.
Rectangle {
    id: bar

    function show(text, tint, durationMs) {
        label.text = text
        bar.color = tint
        hideTimer.interval = durationMs
        bar.visible = true
        hideTimer.restart()
    }

    visible: false
    radius: 12
    height: label.implicitHeight + 28
    z: 100

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    Label {
        id: label
        anchors.fill: parent
        anchors.margins: 14
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.onAccent
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
    }

    Timer {
        id: hideTimer
        onTriggered: bar.visible = false
    }
}
