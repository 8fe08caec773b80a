import QtQuick
import QtQuick.Layouts
import Tivola

// A staff console's content over the "О проекте" bar. The content (its first child) takes
// all the room the bar leaves.
ColumnLayout {
    default property alias content: slot.data

    spacing: 0

    StackLayout {
        id: slot
        Layout.fillWidth: true
        Layout.fillHeight: true
    }

    AboutProjectFooter {
        Layout.fillWidth: true
    }
}
