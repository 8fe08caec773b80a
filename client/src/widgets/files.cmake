# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/widgets/RoundedImage.cpp
    src/widgets/RoundedImage.h
)
list(APPEND tivola_qml_files
    src/widgets/AppLogo.qml
    src/widgets/Icon.qml
    src/widgets/MessageBar.qml
    src/widgets/PartnerLogos.qml
)
