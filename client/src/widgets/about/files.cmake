# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_qml_files
    src/widgets/about/AboutProjectFooter.qml
    src/widgets/about/InfoCard.qml
    src/widgets/about/PartnerSplashCaption.qml
    src/widgets/about/WithAboutFooter.qml
)
