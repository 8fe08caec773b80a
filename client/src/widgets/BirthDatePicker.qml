import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// Day, month and year in three lists, from 1 January 1920 to `latest`. Each list takes the
// arrow keys, so the whole choice can be made from the keyboard.
Dialog {
    id: picker

    property list<int> latest: [2100, 12, 31]
    readonly property int earliestYear: 1920
    readonly property list<string> months: ["января", "февраля", "марта", "апреля", "мая", "июня",
        "июля", "августа", "сентября", "октября", "ноября", "декабря"]

    readonly property int year: earliestYear + yearBox.currentIndex
    readonly property int month: monthBox.currentIndex + 1
    readonly property int day: dayBox.currentIndex + 1

    function daysIn(y, m) { return new Date(y, m, 0).getDate() }

    // Opens on [year, month, day], brought inside the range.
    function openAt(parts) {
        const y = Math.max(earliestYear, Math.min(latest[0], parts[0]))
        yearBox.currentIndex = y - earliestYear
        monthBox.currentIndex = parts[1] - 1
        dayBox.currentIndex = parts[2] - 1
        open()
    }

    title: "Дата рождения"
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, (parent ? parent.width : 440) - 24)
    modal: true
    padding: 20
    parent: Overlay.overlay

    Overlay.modal: Rectangle { color: Theme.alpha(Theme.scrim, 0.5) }

    background: Rectangle {
        radius: Theme.card.radius
        color: Theme.pageBackground
    }

    header: Label {
        text: picker.title
        textFormat: Text.PlainText
        leftPadding: 20
        topPadding: 18
        color: Theme.text.title
        font.pixelSize: 18
        font.bold: true
    }

    contentItem: RowLayout {
        spacing: 8

        ComboBox {
            id: dayBox
            Layout.preferredWidth: 76
            // Days past the chosen month's end are not offered.
            model: picker.daysIn(picker.year, picker.month)
            displayText: currentIndex + 1
            // qmllint disable unqualified
            // Qt 6.4's qmllint misses this file's ids inside a delegate.
            delegate: ItemDelegate {
                required property int index
                width: dayBox.width
                text: index + 1
                highlighted: dayBox.highlightedIndex === index
            }
            onModelChanged: if (currentIndex >= model) currentIndex = model - 1
            Accessible.name: "День"
        }

        ComboBox {
            id: monthBox
            Layout.fillWidth: true
            model: picker.months
            Accessible.name: "Месяц"
        }

        ComboBox {
            id: yearBox
            Layout.preferredWidth: 100
            model: picker.latest[0] - picker.earliestYear + 1
            displayText: picker.earliestYear + currentIndex
            // qmllint disable unqualified
            // Qt 6.4's qmllint misses this file's ids inside a delegate.
            delegate: ItemDelegate {
                required property int index
                width: yearBox.width
                text: picker.earliestYear + index
                highlighted: yearBox.highlightedIndex === index
            }
            Accessible.name: "Год"
        }
    }

    footer: RowLayout {
        spacing: 8

        Item { Layout.fillWidth: true }

        LinkButton {
            Layout.bottomMargin: 12
            text: "Отмена"
            onClicked: picker.reject()
        }

        AppButton {
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            text: "Выбрать"
            // A date after `latest` cannot be taken.
            enabled: picker.year < picker.latest[0]
                     || (picker.year === picker.latest[0] && (picker.month < picker.latest[1]
                         || (picker.month === picker.latest[1] && picker.day <= picker.latest[2])))
            onClicked: picker.accept()
        }
    }

    onOpened: dayBox.forceActiveFocus()
}
