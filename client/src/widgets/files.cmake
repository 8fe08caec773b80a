# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/widgets/AppConnectivityGateModel.cpp
    src/widgets/AppConnectivityGateModel.h
    src/widgets/AppVersionSectionModel.cpp
    src/widgets/AppVersionSectionModel.h
    src/widgets/RoundedImage.cpp
    src/widgets/RoundedImage.h
)
list(APPEND tivola_qml_files
    src/widgets/AppConnectivityGate.qml
    src/widgets/AppLogo.qml
    src/widgets/AppVersionSection.qml
    src/widgets/Icon.qml
    src/widgets/MessageBar.qml
    src/widgets/PartnerLogos.qml
    src/widgets/ThemeChip.qml
    src/widgets/nav/DiaryNavIcon.qml
    src/widgets/nav/TargetNavIcon.qml
)
