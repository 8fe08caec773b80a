import QtQuick
import QtQuick.Layouts
import Tivola

// An outlined card of the about and help pages: flat, a light border, its content inset.
Rectangle {
    id: card

    default property alias content: column.data
    property real padding: 16

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 14
    color: Theme.cardSurface
    border.color: Theme.borderSubtle

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: 8
    }
}
