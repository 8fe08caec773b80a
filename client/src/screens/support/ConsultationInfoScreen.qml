import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

// Where to book a psychologist or a mediator; reached from the crisis screen.
AppPage {
    id: root

    header: AppTitleBar { title: "Запись на консультацию"; backVisible: true }

    ConsultationInfoScreenModel {
        id: consultation
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    component CardHeading: RowLayout {
        id: heading

        property string iconName
        property string text

        Layout.fillWidth: true
        spacing: 10

        Icon {
            name: heading.iconName
            size: 28
            color: Theme.primary
        }

        Label {
            Layout.fillWidth: true
            text: heading.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.text.title
            font.pixelSize: 18
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
    }

    component CardText: Paragraph {
        Layout.fillWidth: true
        color: Theme.text.body
    }

    ScrollColumn {
        anchors.fill: parent

        Item { Layout.preferredHeight: 4 }

        InfoCard {
            CardHeading {
                iconName: "psychology"
                text: "Запись к психологу"
            }

            CardText {
                text: "Семейный центр «Велиор». Запись производится самостоятельно\u00a0— по телефону, лично в филиале или на портале."
            }

            AbstractButton {
                id: phoneRow
                objectName: "consultationPhone"
                Layout.fillWidth: true
                implicitHeight: phoneContent.implicitHeight + 12
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                text: consultation.phone
                Accessible.role: Accessible.Link
                Accessible.name: "Позвонить " + text
                onClicked: consultation.callConsultation()
                Keys.onReturnPressed: consultation.callConsultation()
                Keys.onEnterPressed: consultation.callConsultation()

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    x: -6
                    width: phoneContent.implicitWidth + 12
                    height: parent.height
                    radius: 6
                    color: phoneRow.hovered ? Theme.alpha(Theme.primary, 0.08) : "transparent"

                    FocusRing {
                        owner: phoneRow
                        controlRadius: parent.radius
                    }
                }

                contentItem: RowLayout {
                    id: phoneContent
                    spacing: 8

                    Icon {
                        name: "phone"
                        size: 20
                        color: Theme.primary
                    }

                    Label {
                        Layout.fillWidth: true
                        text: phoneRow.text
                        textFormat: Text.PlainText
                        color: Theme.primary
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }
            }

            CardText {
                visible: consultation.branches.length > 0
                text: "Филиалы:"
                font.weight: Font.DemiBold
            }

            Repeater {
                model: consultation.branches

                CardText {
                    required property string modelData
                    text: modelData
                }
            }

            AppOutlinedButton {
                Layout.topMargin: 4
                Layout.maximumWidth: parent.width
                iconName: "language"
                text: consultation.portalLabel
                onClicked: consultation.openPortal()
            }
        }

        InfoCard {
            CardHeading {
                iconName: "handshake"
                text: "Запись к медиатору"
            }

            CardText {
                text: "Запись на консультацию медиатора\u00a0— на сайте проекта."
            }

            AppOutlinedButton {
                Layout.topMargin: 4
                Layout.maximumWidth: parent.width
                visible: text !== ""
                iconName: "open_in_new"
                text: consultation.mediatorLabel
                onClicked: consultation.openMediatorSignup()
            }
        }

        Item { Layout.preferredHeight: 24 }
    }
}
