import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// Numbered steps joined by lines: the steps reached in the accent colour, the rest muted.
RowLayout {
    id: dots

    property list<string> labels
    property int step: 0
    property color idleColour: Theme.borderSubtle
    property color idleNumberColour: Theme.text.smallBody

    spacing: 0
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Шаг " + (step + 1) + " из " + labels.length + ": " + (labels[step] ?? "")

    Repeater {
        model: dots.labels

        // qmllint disable unqualified
        // Qt 6.4's qmllint misses this file's ids inside a delegate.
        delegate: RowLayout {
            id: entry
            required property int index
            required property string modelData
            spacing: 0
            Layout.fillWidth: index > 0

            Rectangle {
                visible: entry.index > 0
                Layout.fillWidth: true
                Layout.leftMargin: 6
                Layout.rightMargin: 6
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 13
                implicitHeight: 2
                radius: 1
                color: dots.step >= entry.index ? Theme.brand.primary : dots.idleColour
            }

            ColumnLayout {
                // One width for every step, so the lines between them come out equal.
                Layout.preferredWidth: 64
                spacing: 4

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 28
                    implicitHeight: 28
                    radius: 14
                    color: dots.step >= entry.index ? Theme.brand.primary : dots.idleColour

                    Label {
                        anchors.centerIn: parent
                        text: entry.index + 1
                        color: dots.step >= entry.index ? Theme.onAccent : dots.idleNumberColour
                        font.pixelSize: 13
                        font.bold: true
                    }
                }

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: entry.modelData
                    textFormat: Text.PlainText
                    color: Theme.text.smallBody
                    font.pixelSize: 12
                }
            }
        }
    }
}
