import QtQuick
import Tivola

// The shadow of a raised rounded surface, put first in the surface's background. It is built
// from plain translucent rectangles, because the style's shader shadow draws nothing at all
// under the software scene graph.
Item {
    id: shadow

    property int elevation: 1
    property real radius: 0
    // Each of the three layers; a coloured surface may cast a glow of its own colour.
    property color layerColour: Theme.alpha(Theme.shadow, 0.035)

    readonly property real spread: 0.5 + elevation * 0.4

    anchors.fill: parent
    visible: elevation > 0

    Repeater {
        model: 3

        // qmllint disable unqualified
        // Qt 6.4's qmllint misses this file's ids inside a delegate.
        Rectangle {
            required property int index
            readonly property real grow: (index + 1) * shadow.spread

            anchors.fill: parent
            anchors.margins: -grow
            anchors.topMargin: -grow + shadow.elevation * 0.6
            anchors.bottomMargin: -grow - shadow.elevation * 0.6
            radius: shadow.radius + grow
            color: shadow.layerColour
        }
        // qmllint enable unqualified
    }
}
