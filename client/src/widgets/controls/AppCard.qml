import QtQuick
import QtQuick.Controls
import Tivola

// A rounded card in the theme's card colour, lifted by a soft shadow.
Pane {
    padding: 16

    background: Item {
        SoftShadow {
            elevation: Theme.card.elevation
            radius: Theme.card.radius
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.card.radius
            color: Theme.cardSurface

            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }
}
