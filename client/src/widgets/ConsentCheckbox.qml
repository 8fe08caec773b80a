import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// A consent as a tinted tile: the box first, then its title and a line whose link opens the
// document consented to.
Rectangle {
    id: tile

    property bool checked: false
    property string title
    property string before
    property string linkText
    property string after
    property color tint: Theme.brand.primary

    signal toggled(bool checked)
    signal linkActivated()

    implicitHeight: row.implicitHeight + 24
    radius: 14
    color: Theme.alpha(tint, 0.10)
    border.color: Theme.alpha(tint, 0.35)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        CheckBox {
            id: box
            Layout.alignment: Qt.AlignTop
            checked: tile.checked
            onToggled: tile.toggled(checked)
            Accessible.name: tile.title
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: tile.title
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.text.title
                font.pixelSize: 14
                font.bold: true
            }

            Flow {
                Layout.fillWidth: true
                spacing: 0

                Label {
                    text: tile.before
                    textFormat: Text.PlainText
                    color: Theme.text.smallBody
                    font.pixelSize: 13
                    topPadding: 8
                }

                LinkButton {
                    text: tile.linkText
                    font.pixelSize: 13
                    // The words around the link carry their own spaces.
                    leftPadding: 0
                    rightPadding: 0
                    onClicked: tile.linkActivated()
                }

                Label {
                    text: tile.after
                    textFormat: Text.PlainText
                    color: Theme.text.smallBody
                    font.pixelSize: 13
                    topPadding: 8
                }
            }
        }
    }
}
