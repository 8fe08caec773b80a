import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A page's content as one column, at most 720 wide and centred, that scrolls when the window is
// shorter than it.
ScrollView {
    id: scroll

    default property alias content: column.data

    contentWidth: availableWidth

    ColumnLayout {
        id: column
        width: Math.min(720, scroll.availableWidth - 48)
        x: (scroll.availableWidth - width) / 2
        spacing: 12
    }
}
