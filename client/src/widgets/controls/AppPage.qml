import QtQuick
import QtQuick.Controls
import Tivola

// A screen of the route stack: the route it stands for, on the theme's page colour, which eases
// into the next theme instead of jumping.
Page {
    property real routeId

    background: Rectangle {
        color: Theme.pageBackground

        Behavior on color { ColorAnimation { duration: 200 } }
    }
}
