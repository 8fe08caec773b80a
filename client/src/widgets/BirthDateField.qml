import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// The birth date of a teen: a field that opens a picker of day, month and year, each a list
// that works with the arrow keys as well as the pointer.
AbstractButton {
    id: field

    // Dates as [year, month, day], month from 1: calendar days, free of time zones.
    property list<int> value // empty while nothing is chosen
    property string valueText
    // Where the picker opens while nothing is chosen, and the last date it offers.
    property list<int> start
    property list<int> latest

    signal picked(int year, int month, int day)

    readonly property bool chosen: value.length === 3

    focusPolicy: Qt.StrongFocus
    padding: 14
    Accessible.role: Accessible.Button
    Accessible.name: "Дата рождения: " + (chosen ? valueText.text : "не выбрана")
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    onClicked: picker.openAt(chosen ? value : start)

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        implicitHeight: 56
        radius: Theme.input.radius
        color: Theme.input.fill

        FocusRing {
            owner: field
            controlRadius: Theme.input.radius
        }
    }

    contentItem: RowLayout {
        spacing: 12

        Icon {
            name: "cake"
            size: 22
            color: Theme.input.label
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: "Дата рождения *"
                textFormat: Text.PlainText
                color: Theme.input.label
                font.pixelSize: 12
            }

            Label {
                id: valueText
                Layout.fillWidth: true
                text: field.chosen ? field.valueText : "Нажмите, чтобы выбрать"
                textFormat: Text.PlainText
                color: field.chosen ? Theme.text.body : Theme.input.hint
                font.pixelSize: 16
            }
        }
    }

    BirthDatePicker {
        id: picker
        latest: field.latest
        onAccepted: field.picked(picker.year, picker.month, picker.day)
    }
}
