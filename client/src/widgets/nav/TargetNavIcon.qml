import QtQuick
import Tivola

// The emotions tab's icon: three rings around a dot, drawn rather than taken from the font.
Canvas {
    id: target

    property bool selected
    property real size: 24
    // A bar that follows the theme gives its own colours.
    property color tint: selected ? Theme.brand.primary : Theme.text.smallBody

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    onTintChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const r = width / 2
        ctx.reset()
        ctx.strokeStyle = tint
        ctx.fillStyle = tint
        ctx.lineWidth = 1.4
        for (const ring of [0.95, 0.62, 0.28]) {
            ctx.beginPath()
            ctx.arc(r, height / 2, ring * r, 0, 2 * Math.PI)
            ctx.stroke()
        }
        ctx.beginPath()
        ctx.arc(r, height / 2, 0.1 * r, 0, 2 * Math.PI)
        ctx.fill()
    }
}
