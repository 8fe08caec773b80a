import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    header: AppTitleBar { title: "Правовые документы"; backVisible: true }

    LegalDocumentsScreenModel {
        id: legal
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: legal.loading
        visible: running
    }

    Paragraph {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: legal.failed
        text: "Не удалось загрузить список документов"
        color: Theme.text.smallBody
        horizontalAlignment: Text.AlignHCenter
    }

    ScrollColumn {
        anchors.fill: parent
        visible: !legal.loading && !legal.failed
        spacing: 8

        Item { Layout.preferredHeight: 8 }

        Repeater {
            model: legal.documents

            // qmllint disable unqualified
            // Qt 6.4's qmllint misses this file's ids inside a delegate.
            delegate: AbstractButton {
                id: entry
                required property legalDocumentItem modelData
                Layout.fillWidth: true
                padding: 14
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Link
                Accessible.name: modelData.title
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: legal.open(modelData.slug, modelData.title)

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    radius: Theme.card.radius
                    color: Theme.cardSurface
                    border.color: Theme.borderSubtle

                    FocusRing {
                        owner: entry
                        controlRadius: Theme.card.radius
                    }
                }

                contentItem: RowLayout {
                    spacing: 12

                    Rectangle {
                        implicitWidth: 40
                        implicitHeight: 40
                        radius: 10
                        color: Theme.alpha(Theme.brand.primary, 0.12)

                        Icon {
                            anchors.centerIn: parent
                            name: "gavel"
                            size: 22
                            color: Theme.brand.primary
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        Label {
                            Layout.fillWidth: true
                            text: entry.modelData.title
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: Theme.text.title
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                        }

                        Label {
                            Layout.fillWidth: true
                            visible: entry.modelData.versionDate !== ""
                            text: "Действует с " + entry.modelData.versionDate
                            textFormat: Text.PlainText
                            color: Theme.text.smallBody
                            font.pixelSize: 13
                        }
                    }

                    Icon {
                        name: "chevron_right"
                        size: 24
                        color: Theme.icon
                    }
                }
            }
        }
    }

    Component.onCompleted: legal.load()
}
