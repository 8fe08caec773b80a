import QtQuick
import QtQuick.Controls
import Tivola

// What a section still to come shows in its place: the mascot's note, centred, never wider
// than a comfortable reading column, scrolling when the window is too low for it.
Flickable {
    id: root

    clip: true
    contentWidth: width
    contentHeight: Math.max(height, note.implicitHeight)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    MascotEmptyState {
        id: note
        objectName: "ComingSoon"
        x: (root.width - width) / 2
        y: (root.contentHeight - height) / 2
        width: Math.min(root.width, 420)
        message: "Раздел скоро появится"
    }
}
