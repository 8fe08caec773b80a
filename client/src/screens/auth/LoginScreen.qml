import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    // Filled in by the password-reset screen after a successful reset.
    property string email

    LoginScreenModel {
        id: login
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        email: root.email
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: Math.max(height, column.implicitHeight + 2 * flick.endMargin)
            boundsBehavior: Flickable.StopAtBounds
            // Shown whenever the form is taller than the window, so nobody misses the rest.
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
                visible: column.implicitHeight + 2 * flick.endMargin > flick.height
            }

            // Narrow windows keep more of their width for the form; wide ones set the welcome
            // box beside the card, where an error in the card cannot push it out of view.
            readonly property real sideMargin: width < 480 ? 16 : 24
            readonly property real endMargin: 16
            readonly property bool wide: width >= 760

            // Keyboard users tab through the form; whatever takes focus is scrolled into view.
            function reveal(item) {
                for (let p = item; p; p = p.parent) {
                    if (p !== column)
                        continue
                    const top = item.mapToItem(flick.contentItem, 0, 0).y - flick.endMargin
                    const bottom = top + item.height + 2 * flick.endMargin
                    if (top < flick.contentY)
                        flick.contentY = Math.max(0, top)
                    else if (bottom > flick.contentY + flick.height)
                        flick.contentY = Math.min(flick.contentHeight - flick.height, bottom - flick.height)
                    return
                }
            }

            Connections {
                target: root.Window.window
                function onActiveFocusItemChanged() { flick.reveal(root.Window.activeFocusItem) }
            }

            ColumnLayout {
                id: column
                width: Math.min(flick.wide ? 880 : 480, flick.width - 2 * flick.sideMargin)
                x: (flick.width - width) / 2
                y: Math.max(flick.endMargin, (flick.height - implicitHeight) / 2)
                spacing: 0

                AppLogo {
                    Layout.alignment: Qt.AlignHCenter
                    size: 64
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    text: "Тивола"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.text.title
                    font.pixelSize: 24
                    font.bold: true
                }

                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    text: "Безопасный интернет для подростков и родителей"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: Theme.text.smallBody
                    font.pixelSize: 14
                }

                GridLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    columns: flick.wide ? 2 : 1
                    columnSpacing: 20
                    rowSpacing: 12

                    AppCard {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        padding: flick.width < 480 ? 16 : 20

                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 0

                            Label {
                                Layout.fillWidth: true
                                text: "Вход"
                                textFormat: Text.PlainText
                                color: Theme.text.title
                                font.pixelSize: 20
                                font.bold: true
                            }

                            Label {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                text: "Только почта с доменом .ru, доступ из России"
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                color: Theme.text.smallBody
                                font.pixelSize: 13
                            }

                            Label {
                                Layout.topMargin: 16
                                text: "Email"
                                textFormat: Text.PlainText
                                color: Theme.text.label
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }

                            AppTextField {
                                id: emailField
                                objectName: "loginEmailField"
                                Layout.fillWidth: true
                                Layout.topMargin: 6
                                iconName: "alternate_email"
                                placeholderText: "ivanova@mail.ru"
                            errorText: login.errorField === LoginScreenModel.Email ? login.errorText : ""
                                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                text: login.email
                                onTextEdited: login.email = text
                                onAccepted: passwordField.forceActiveFocus(Qt.TabFocusReason)
                                Accessible.name: "Email"
                            }

                            Label {
                                Layout.topMargin: 12
                                text: "Пароль"
                                textFormat: Text.PlainText
                                color: Theme.text.label
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }

                            AppTextField {
                                id: passwordField
                                objectName: "loginPasswordField"
                                Layout.fillWidth: true
                                Layout.topMargin: 6
                                iconName: "lock_outline"
                                rightPadding: 52
                                echoMode: login.masked ? TextInput.Password : TextInput.Normal
                                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                text: login.password
                                onTextEdited: login.password = text
                                onAccepted: login.login()
                                errorText: login.errorField === LoginScreenModel.Password ? login.errorText : ""
                                Accessible.name: "Пароль"

                                ToolButton {
                                    id: eye
                                    objectName: "passwordVisibilityButton"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 2
                                    anchors.verticalCenter: passwordField.background.verticalCenter
                                    focusPolicy: Qt.StrongFocus
                                    Accessible.name: login.masked ? "Показать пароль" : "Скрыть пароль"
                                    ToolTip.text: Accessible.name
                                    ToolTip.visible: hovered
                                    ToolTip.delay: 600
                                    onClicked: login.toggleMasked()
                                    Keys.onReturnPressed: clicked()
                                    Keys.onEnterPressed: clicked()

                                    contentItem: Icon {
                                        name: login.masked ? "visibility_off" : "visibility"
                                        size: 20
                                        color: Theme.input.label
                                    }

                                    background: Item {
                                        implicitWidth: 40
                                        implicitHeight: 40

                                        FocusRing {
                                            owner: eye
                                            controlRadius: 20
                                            anchors.margins: 0
                                        }
                                    }
                                }
                            }

                            Rectangle {
                                objectName: "loginErrorBox"
                                Layout.fillWidth: true
                                Layout.topMargin: 12
                                visible: login.errorText !== "" && login.errorField === LoginScreenModel.None
                                implicitHeight: errorLabel.implicitHeight + 20
                                radius: 10
                                color: Theme.alpha(Theme.error, 0.08)

                                Label {
                                    id: errorLabel
                                    anchors.fill: parent
                                    anchors.margins: 10
                                    text: login.errorText
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.error
                                    font.pixelSize: 14
                                    Accessible.role: Accessible.AlertMessage
                                }
                            }

                            LinkButton {
                                Layout.alignment: Qt.AlignRight
                                Layout.topMargin: 4
                                Layout.rightMargin: -8
                                enabled: !login.busy
                                text: "Забыли пароль?"
                                onClicked: login.openForgotPassword()
                            }

                            AppButton {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                text: "Войти"
                                enabled: !login.busy
                                busy: login.busy
                                onClicked: login.login()
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        implicitHeight: welcome.implicitHeight + 2 * welcome.anchors.margins
                        radius: 16
                        border.color: Theme.alpha(Theme.brand.secondary, 0.35)
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.welcome.start }
                            GradientStop { position: 1; color: Theme.welcome.end }
                        }

                        ColumnLayout {
                            id: welcome
                            anchors.fill: parent
                            anchors.margins: flick.width < 480 ? 16 : 20
                            spacing: 0

                            Label {
                                Layout.fillWidth: true
                                text: "Впервые здесь?"
                                textFormat: Text.PlainText
                                color: Theme.text.smallTitle
                                font.pixelSize: 16
                                font.bold: true
                            }

                            Label {
                                Layout.fillWidth: true
                                Layout.topMargin: 4
                                text: "Создайте аккаунт за минуту — подросток или родитель."
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                color: Theme.text.smallBody
                                font.pixelSize: 13
                            }

                            AppOutlinedButton {
                                Layout.fillWidth: true
                                Layout.topMargin: 14
                                text: "Продолжить незавершённую регистрацию"
                                iconName: "pending_actions"
                                enabled: !login.busy
                                onClicked: login.continueRegistration()
                            }

                            AppButton {
                                Layout.fillWidth: true
                                Layout.topMargin: 10
                                text: "Зарегистрироваться"
                                iconName: "person_add"
                                fillColour: Theme.brand.secondary
                                onClicked: login.openRegistration()
                            }
                        }
                    }
                }
            }

            // Tells that the form goes on below the window's edge.
            Rectangle {
                parent: flick
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 32
                visible: flick.contentY + flick.height < flick.contentHeight - 1
                gradient: Gradient {
                    GradientStop { position: 0; color: Theme.alpha(Theme.pageBackground, 0) }
                    GradientStop { position: 1; color: Theme.pageBackground }
                }
            }
        }

        // Stays put below the scrolling form.
        AboutProjectFooter {
            Layout.fillWidth: true
        }
    }

    // The field an error is about takes the focus, so the fix starts where the error is said.
    Connections {
        target: login
        function onErrorTextChanged() {
            if (login.errorField === LoginScreenModel.Email)
                emailField.forceActiveFocus()
            else if (login.errorField === LoginScreenModel.Password)
                passwordField.forceActiveFocus()
        }
    }

    Component.onCompleted: (root.email !== "" ? passwordField : emailField).forceActiveFocus()
}
