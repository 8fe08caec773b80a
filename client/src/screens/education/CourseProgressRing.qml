import QtQuick
import QtQuick.Shapes
import Tivola

// How much of the programme is done, as a ring with the share and the count in its middle.
Item {
    id: ring

    property real progress: 0
    property int done: 0
    property int total: 0

    readonly property real clamped: Math.max(0, Math.min(1, progress))
    readonly property real stroke: 10

    implicitWidth: 120
    implicitHeight: 120
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Пройдено " + done + " из " + total

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: Theme.alpha(Theme.brand.primary, 0.12)
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.stroke) / 2
                radiusY: (ring.height - ring.stroke) / 2
                startAngle: -90
                sweepAngle: 360
            }
        }

        ShapePath {
            strokeColor: Theme.brand.primary
            strokeWidth: ring.stroke
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: (ring.width - ring.stroke) / 2
                radiusY: (ring.height - ring.stroke) / 2
                startAngle: -90
                sweepAngle: 360 * ring.clamped
            }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 2

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: Math.round(ring.progress * 100) + "%"
            color: Theme.text.title
            font.pixelSize: 22
            font.bold: true
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: ring.done + " / " + ring.total
            color: Theme.text.smallBody
            font.pixelSize: 11
        }
    }
}
