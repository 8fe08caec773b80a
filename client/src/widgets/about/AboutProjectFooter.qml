import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The bar under the sign-in forms and the staff consoles that opens "О проекте".
AbstractButton {
    id: footer

    function open() {
        Navigator.push("AboutProjectScreen")
    }

    implicitWidth: content.implicitWidth + 32
    implicitHeight: 48
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: "О проекте"
    Accessible.role: Accessible.Button
    Accessible.name: text
    onClicked: footer.open()
    Keys.onReturnPressed: footer.open()
    Keys.onEnterPressed: footer.open()

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        color: footer.down ? Theme.alpha(Theme.primary, 0.12)
             : footer.hovered ? Theme.alpha(Theme.primary, 0.06)
             : Theme.cardSurface

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.borderSubtle
        }

        Item {
            anchors.centerIn: parent
            width: content.implicitWidth + 18
            height: content.implicitHeight + 6

            FocusRing {
                owner: footer
                controlRadius: 6
            }
        }
    }

    contentItem: Item {
        RowLayout {
            id: content
            anchors.centerIn: parent
            spacing: 6

            Icon {
                name: "info_outline"
                size: 18
                color: Theme.primary
            }
            Label {
                text: footer.text
                textFormat: Text.PlainText
                color: Theme.primary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
    }
}
