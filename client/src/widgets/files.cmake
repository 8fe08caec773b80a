# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/widgets/AppConnectivityGateModel.cpp
    src/widgets/AppConnectivityGateModel.h
    src/widgets/AppVersionSectionModel.cpp
    src/widgets/AppVersionSectionModel.h
    src/widgets/ConfirmDialog.cpp
    src/widgets/ConfirmDialog.h
    src/widgets/RoundedImage.cpp
    src/widgets/RoundedImage.h
    src/widgets/player/LessonVideoPlayerModel.cpp
    src/widgets/player/LessonVideoPlayerModel.h
)
list(APPEND tivola_qml_files
    src/widgets/AppConnectivityGate.qml
    src/widgets/AppLogo.qml
    src/widgets/AppVersionSection.qml
    src/widgets/BirthDateField.qml
    src/widgets/BirthDatePicker.qml
    src/widgets/ConfirmDialog.qml
    src/widgets/ConsentCheckbox.qml
    src/widgets/Icon.qml
    src/widgets/MessageBar.qml
    src/widgets/PartnerLogos.qml
    src/widgets/PdConsentCheckbox.qml
    src/widgets/TermsConsentCheckbox.qml
    src/widgets/ThemeChip.qml
    src/widgets/nav/DiaryNavIcon.qml
    src/widgets/nav/TargetNavIcon.qml
    src/widgets/player/LessonVideoPlayer.qml
    src/widgets/player/PlaybackSpeedSheet.qml
    src/widgets/player/PlayerButton.qml
)
