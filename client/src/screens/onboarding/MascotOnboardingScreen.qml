import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    Keys.onLeftPressed: onboarding.currentIndex = onboarding.currentIndex - 1
    Keys.onRightPressed: onboarding.currentIndex = onboarding.currentIndex + 1

    MascotOnboardingScreenModel {
        id: onboarding
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    // Pages turned by the button or the keys slide over with an ease-out; swipes move by hand.
    Connections {
        target: onboarding
        function onCurrentIndexChanged() {
            if (pages.currentIndex === onboarding.currentIndex)
                return
            turn.stop()
            turn.to = pages.itemAt(onboarding.currentIndex).x
            turn.start()
        }
    }

    NumberAnimation {
        id: turn
        target: pages.contentItem
        property: "contentX"
        duration: 320
        easing.type: Easing.OutQuad
        onFinished: pages.currentIndex = onboarding.currentIndex
    }

    // One block, at most a reading column wide and a little taller than the mascot's card,
    // centred both ways: on a large window the header and the button stay near the mascot.
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        height: Math.min(parent.height - 48, 600)
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: onboarding.heading
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.text.title
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }

            Label {
                objectName: "OnboardingCounter"
                text: onboarding.counterText
                textFormat: Text.PlainText
                color: Theme.text.smallBody
                font.pixelSize: 15
            }
        }

        SwipeView {
            id: pages
            objectName: "OnboardingPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            onCurrentIndexChanged: onboarding.currentIndex = currentIndex

            Repeater {
                model: onboarding.pages

                delegate: Flickable {
                    id: page

                    required property string modelData

                    contentWidth: width
                    contentHeight: Math.max(height, bubble.implicitHeight)
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}

                    MascotBubble {
                        id: bubble
                        width: page.width
                        y: Math.max(0, (page.height - implicitHeight) / 2)
                        mood: MascotMood.Greeting
                        message: page.modelData
                        size: 140
                        // Qt 6.4's qmllint misses this file's ids inside a delegate.
                        isParent: onboarding.parentMascot // qmllint disable unqualified
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            Row {
                spacing: 8
                Accessible.ignored: true

                Repeater {
                    model: onboarding.pageCount

                    // qmllint disable unqualified
                    // Qt 6.4's qmllint misses this file's ids inside a delegate.
                    delegate: Rectangle {
                        required property int index

                        width: 8
                        height: 8
                        radius: 4
                        color: index === onboarding.currentIndex ? Theme.primary : Theme.alpha(Theme.primary, 0.25)
                    }
                    // qmllint enable unqualified
                }
            }

            Item { Layout.fillWidth: true }

            AppButton {
                id: nextButton
                objectName: "OnboardingNext"
                text: onboarding.nextText
                focus: true
                onClicked: onboarding.next()
            }
        }
    }

    Component.onCompleted: nextButton.forceActiveFocus()
}
