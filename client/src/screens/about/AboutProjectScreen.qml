import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    header: AppTitleBar { title: "О проекте"; backVisible: true }

    AboutProjectScreenModel {
        id: about
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    component CardText: Paragraph {
        Layout.fillWidth: true
        color: Theme.text.body
        lineSpacing: 1.55
    }

    ScrollColumn {
        id: scroll
        anchors.fill: parent

        Item { Layout.preferredHeight: 16 }

        PartnerLogos {
            Layout.alignment: Qt.AlignHCenter
            availableWidth: scroll.availableWidth
        }

        PartnerSplashCaption {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 8
        }

        InfoCard {
            CardText {
                text: "«Тивола» — бесплатное приложение для подростков 10–18 лет и их родителей. Внутри обучающий курс, тесты и тренажёры, дневник настроения, практики саморегуляции и консультации специалистов."
            }
        }

        InfoCard {
            CardText {
                text: "Цель: помочь подросткам и родителям освоить безопасное и уважительное общение в сети, научиться распознавать кибербуллинг и выходить из конфликтов без потерь."
            }
        }

        InfoCard {
            CardText {
                text: DeploymentInfo.fundingText
            }
        }

        InfoCard {
            AbstractButton {
                id: contact
                Layout.fillWidth: true
                implicitHeight: contactLabel.implicitHeight + 8
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                text: "Контакт: " + DeploymentInfo.contactEmail
                Accessible.role: Accessible.Link
                Accessible.name: text
                Accessible.description: "Написать письмо"
                onClicked: about.writeToContact()
                Keys.onReturnPressed: about.writeToContact()
                Keys.onEnterPressed: about.writeToContact()

                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    x: -6
                    width: contactLabel.implicitWidth + 12
                    height: parent.height
                    radius: 6
                    color: contact.hovered ? Theme.alpha(Theme.primary, 0.08) : "transparent"

                    FocusRing {
                        owner: contact
                        controlRadius: parent.radius
                    }
                }

                contentItem: CardText {
                    id: contactLabel
                    text: contact.text
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.primary
                    font.weight: Font.DemiBold
                }
            }

            CardText {
                text: "Возрастная маркировка: 6+"
                color: Theme.text.smallBody
            }
        }

        Item { Layout.preferredHeight: 24 }
    }
}
