# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_qml_files
    src/widgets/controls/AppButton.qml
    src/widgets/controls/AppCard.qml
    src/widgets/controls/AppOutlinedButton.qml
    src/widgets/controls/AppPage.qml
    src/widgets/controls/AppTextField.qml
    src/widgets/controls/AppTitleBar.qml
    src/widgets/controls/BarButton.qml
    src/widgets/controls/CodeField.qml
    src/widgets/controls/FieldLabel.qml
    src/widgets/controls/FocusRing.qml
    src/widgets/controls/LinkButton.qml
    src/widgets/controls/Paragraph.qml
    src/widgets/controls/PasswordField.qml
    src/widgets/controls/ScrollColumn.qml
    src/widgets/controls/SoftShadow.qml
    src/widgets/controls/StepDots.qml
    src/widgets/controls/StepPages.qml
)
