import QtQuick
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    header: AppTitleBar { title: "Восстановление пароля"; backVisible: true }

    ForgotPasswordScreenModel {
        id: reset
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        // The keyboard goes on where the new step starts, as typing the mailed code would.
        onStepChanged: [emailField, codeField, newPasswordField][step].forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StepDots {
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            labels: ["Email", "Код", "Пароль"]
            step: reset.step
        }

        ScrollColumn {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8

            StepPages {
                currentIndex: reset.step

                ColumnLayout {
                    spacing: 8

                    Paragraph {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        color: Theme.text.body
                        text: "Укажите email, с которым вы регистрировались. Мы отправим на него код для смены пароля (действует 30 минут)."
                    }

                    FieldLabel { text: "Email" }
                    AppTextField {
                        id: emailField
                        objectName: "resetEmailField"
                        Layout.fillWidth: true
                        iconName: "alternate_email"
                        placeholderText: "ivan.petrov@mail.ru"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: reset.email
                        onTextEdited: reset.email = text
                        onAccepted: reset.requestCode()
                        Accessible.name: "Email"
                    }

                    AppButton {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: "Отправить код"
                        enabled: !reset.busy
                        busy: reset.busy
                        onClicked: reset.requestCode()
                    }

                    LinkButton {
                        Layout.alignment: Qt.AlignHCenter
                        enabled: !reset.busy
                        text: "У меня уже есть код из письма"
                        onClicked: reset.useCodeInHand()
                    }
                }

                ColumnLayout {
                    spacing: 8

                    Paragraph {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        color: Theme.text.body
                        text: "Введите 6-значный код, отправленный на " + reset.email.trim()
                    }

                    FieldLabel { text: "Код из письма" }
                    CodeField {
                        id: codeField
                        objectName: "resetCodeField"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 320
                        text: reset.code
                        onTextEdited: reset.code = text
                        onAccepted: reset.goToPasswordStep()
                        Accessible.name: "Код из письма"
                    }

                    AppButton {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: "Далее"
                        enabled: !reset.busy
                        onClicked: reset.goToPasswordStep()
                    }

                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 8

                        LinkButton {
                            enabled: !reset.busy
                            text: "Изменить email"
                            onClicked: reset.changeEmail()
                        }

                        LinkButton {
                            enabled: !reset.busy
                            text: "Отправить код повторно"
                            onClicked: reset.requestCode()
                        }
                    }
                }

                ColumnLayout {
                    spacing: 8

                    Paragraph {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        color: Theme.text.body
                        text: "Задайте новый пароль для входа в приложение."
                    }

                    FieldLabel { text: "Новый пароль" }
                    PasswordField {
                        id: newPasswordField
                        Layout.fillWidth: true
                        text: reset.password
                        onTextEdited: reset.password = text
                        Accessible.name: "Новый пароль"
                    }

                    FieldLabel { text: "Повторите пароль" }
                    PasswordField {
                        Layout.fillWidth: true
                        text: reset.passwordRepeat
                        onTextEdited: reset.passwordRepeat = text
                        onAccepted: reset.resetPassword()
                        Accessible.name: "Повторите пароль"
                    }

                    AppButton {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: "Сохранить новый пароль"
                        enabled: !reset.busy
                        busy: reset.busy
                        onClicked: reset.resetPassword()
                    }

                    LinkButton {
                        Layout.alignment: Qt.AlignHCenter
                        enabled: !reset.busy
                        text: "Назад к коду"
                        onClicked: reset.backToCode()
                    }
                }
            }

            Paragraph {
                Layout.fillWidth: true
                visible: reset.infoText !== ""
                text: reset.infoText
                color: Theme.success
                horizontalAlignment: Text.AlignHCenter
            }

            Paragraph {
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                visible: reset.errorText !== ""
                text: reset.errorText
                color: Theme.error
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.AlertMessage
            }
        }

        AboutProjectFooter {
            Layout.fillWidth: true
        }
    }

    Component.onCompleted: emailField.forceActiveFocus()
}
