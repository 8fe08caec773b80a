import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tivola

AppPage {
    id: root

    // Given when the sign-in screen resumes a registration.
    property string email

    header: AppTitleBar {
        title: "Регистрация"
        backVisible: true
        backPops: false
        backEnabled: !registration.busy
        onBack: registration.prevStep()
    }

    RegisterScreenModel {
        id: registration
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
        onStepChanged: {
            slide.restart()
            // The keyboard goes on where the new step starts; the roles are chosen with the mouse or Tab.
            if (step === 1)
                firstNameField.forceActiveFocus()
            else if (step === 2)
                codeField.forceActiveFocus()
        }
    }

    component Hint: Label {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.text.smallBody
        font.pixelSize: 12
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
            labels: ["Роль", "Данные", "Почта"]
            step: registration.step
        }

        ScrollColumn {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8

            StepPages {
                id: pages
                currentIndex: registration.step

                // A step change slides the new page in, unless it jumps back to the start.
                property int shownStep: 0
                NumberAnimation on opacity {
                    id: slide
                    running: false
                    from: Math.abs(registration.step - pages.shownStep) > 1 ? 1 : 0
                    to: 1
                    duration: 300
                    easing.type: Easing.OutCubic
                    onStopped: pages.shownStep = registration.step
                }

                // Step 0: the role.
                ColumnLayout {
                    spacing: 12

                    Label {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: "Кто вы?"
                        textFormat: Text.PlainText
                        color: Theme.text.title
                        font.pixelSize: 22
                        font.bold: true
                    }

                    Hint {
                        text: "Регистрация по email с доменом .ru"
                        font.pixelSize: 14
                    }

                    ButtonGroup { id: roles }

                    RoleCard {
                        objectName: "roleTeen"
                        Layout.fillWidth: true
                        ButtonGroup.group: roles
                        title: "Подросток"
                        subtitle: "От 10 лет"
                        iconName: "school"
                        accent: Theme.brand.primary
                        checked: registration.role === "teen"
                        onClicked: registration.role = "teen"
                    }

                    RoleCard {
                        objectName: "roleParent"
                        Layout.fillWidth: true
                        ButtonGroup.group: roles
                        title: "Родитель"
                        subtitle: "Материалы для семьи"
                        iconName: "family_restroom"
                        accent: Theme.brand.secondary
                        checked: registration.role === "parent"
                        onClicked: registration.role = "parent"
                    }
                }

                // Step 1: the account data and both consents.
                ColumnLayout {
                    spacing: 4

                    Label {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: registration.role === "parent" ? "Данные родителя" : "Данные подростка"
                        textFormat: Text.PlainText
                        color: Theme.text.title
                        font.pixelSize: 20
                        font.bold: true
                    }

                    FieldLabel { text: "Имя *" }
                    AppTextField {
                        id: firstNameField
                        objectName: "firstNameField"
                        Layout.fillWidth: true
                        iconName: "person_outline"
                        text: registration.firstName
                        onTextEdited: registration.firstName = text
                        Accessible.name: "Имя"
                    }

                    FieldLabel { text: "Отчество *"; visible: registration.role === "parent" }
                    AppTextField {
                        Layout.fillWidth: true
                        visible: registration.role === "parent"
                        iconName: "person_outline"
                        inputMethodHints: Qt.ImhPreferUppercase
                        text: registration.patronymic
                        onTextEdited: registration.patronymic = text
                        Accessible.name: "Отчество"
                    }

                    FieldLabel { text: "Фамилия *"; visible: registration.role === "parent" }
                    AppTextField {
                        Layout.fillWidth: true
                        visible: registration.role === "parent"
                        iconName: "person_outline"
                        inputMethodHints: Qt.ImhPreferUppercase
                        text: registration.surname
                        onTextEdited: registration.surname = text
                        Accessible.name: "Фамилия"
                    }

                    FieldLabel { text: "Ваш email *" }
                    AppTextField {
                        Layout.fillWidth: true
                        iconName: "alternate_email"
                        placeholderText: "ivan.petrov@mail.ru"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: registration.email
                        onTextEdited: registration.email = text
                        Accessible.name: "Ваш email"
                    }
                    Hint { text: "Только домены .ru — на него придёт код" }

                    FieldLabel { text: "Пароль *" }
                    PasswordField {
                        Layout.fillWidth: true
                        text: registration.password
                        onTextEdited: registration.password = text
                        Accessible.name: "Пароль"
                    }

                    FieldLabel { text: "Повторите пароль *" }
                    PasswordField {
                        Layout.fillWidth: true
                        text: registration.passwordRepeat
                        onTextEdited: registration.passwordRepeat = text
                        Accessible.name: "Повторите пароль"
                    }

                    BirthDateField {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        visible: registration.role !== "parent"
                        value: registration.birthDateParts
                        valueText: registration.birthDateText
                        start: registration.pickerStart
                        latest: registration.today
                        onPicked: (year, month, day) => registration.setBirthDateParts(year, month, day)
                    }

                    FieldLabel { text: "Email законного представителя *"; visible: registration.guardianNeeded }
                    AppTextField {
                        Layout.fillWidth: true
                        visible: registration.guardianNeeded
                        iconName: "supervisor_account"
                        placeholderText: "mama.petrova@yandex.ru"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        text: registration.guardianEmail
                        onTextEdited: registration.guardianEmail = text
                        Accessible.name: "Email законного представителя"
                    }
                    Hint {
                        visible: registration.guardianNeeded
                        text: "На эту почту придёт ссылка для подтверждения согласия"
                    }

                    TermsConsentCheckbox {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        checked: registration.termsAccepted
                        onToggled: (checked) => registration.termsAccepted = checked
                    }

                    PdConsentCheckbox {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        checked: registration.pdConsent
                        onToggled: (checked) => registration.pdConsent = checked
                    }
                }

                // Step 2: the code from the e-mail.
                ColumnLayout {
                    spacing: 10

                    Label {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: "Подтверждение почты"
                        textFormat: Text.PlainText
                        color: Theme.text.title
                        font.pixelSize: 20
                        font.bold: true
                    }

                    Paragraph {
                        Layout.fillWidth: true
                        color: Theme.text.body
                        text: registration.needsGuardian
                              ? "Введите код из вашей почты (" + registration.email.trim() + "). Законному представителю ("
                                + registration.guardianEmail.trim() + ") отправлена ссылка для подтверждения согласия."
                              : "Введите 6-значный код, отправленный на " + registration.email.trim()
                    }

                    Rectangle {
                        objectName: "guardianStatus"
                        Layout.fillWidth: true
                        visible: registration.needsGuardian
                        implicitHeight: statusRow.implicitHeight + 24
                        radius: 12
                        color: Theme.alpha(registration.guardianConfirmed ? Theme.success : Theme.warning, 0.15)

                        RowLayout {
                            id: statusRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 10

                            Icon {
                                name: registration.guardianConfirmed ? "check_circle" : "hourglass_top"
                                size: 22
                                color: Theme.text.body
                            }

                            Paragraph {
                                Layout.fillWidth: true
                                color: Theme.text.body
                                text: registration.guardianConfirmed
                                      ? "Законный представитель подтвердил согласие. Можно завершить регистрацию."
                                      : "Ожидаем подтверждение законного представителя по ссылке из письма…"
                                Accessible.role: Accessible.StaticText
                            }
                        }
                    }

                    FieldLabel { text: "Ваш код из письма" }
                    CodeField {
                        id: codeField
                        objectName: "codeField"
                        Layout.fillWidth: true
                        Layout.maximumWidth: 320
                        text: registration.code
                        onTextEdited: registration.code = text
                        onAccepted: registration.confirmRegistration()
                        Accessible.name: "Код из письма"
                    }
                }
            }

            // The buttons of the step, under its fields.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 16
                spacing: 8

                Rectangle {
                    Layout.fillWidth: true
                    visible: registration.step === 2 && registration.infoMessage !== ""
                    implicitHeight: infoLabel.implicitHeight + 20
                    radius: 10
                    color: Theme.alpha(Theme.primary, 0.10)

                    Paragraph {
                        id: infoLabel
                        anchors.fill: parent
                        anchors.margins: 10
                        text: registration.infoMessage
                        color: Theme.text.body
                    }
                }

                Paragraph {
                    objectName: "registerError"
                    Layout.fillWidth: true
                    visible: registration.errorText !== ""
                    text: registration.errorText
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    Accessible.role: Accessible.AlertMessage
                }

                AppButton {
                    Layout.fillWidth: true
                    text: registration.step === 0 ? "Далее"
                          : registration.step === 1 ? "Продолжить"
                          : registration.needsGuardian ? "Завершить регистрацию" : "Подтвердить код"
                    enabled: !registration.busy
                    busy: registration.busy
                    onClicked: registration.nextStep()
                }

                LinkButton {
                    Layout.alignment: Qt.AlignHCenter
                    visible: registration.step === 1
                    enabled: !registration.busy
                    text: "Продолжить незавершённую регистрацию"
                    onClicked: registration.tryResumePending()
                }

                LinkButton {
                    Layout.alignment: Qt.AlignHCenter
                    visible: registration.step === 2
                    enabled: !registration.busy
                    text: registration.needsGuardian ? "Отправить код и ссылку повторно" : "Отправить код повторно"
                    onClicked: registration.resendCodes()
                }

                LinkButton {
                    Layout.alignment: Qt.AlignHCenter
                    visible: registration.step === 2
                    enabled: !registration.busy
                    text: "Отменить регистрацию"
                    colour: Theme.error
                    onClicked: registration.cancelRegistration()
                }
            }
        }

        AboutProjectFooter {
            Layout.fillWidth: true
        }
    }

    Component.onCompleted: registration.tryResumePending(root.email)
}
