# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/support/ConsultationInfoScreenModel.cpp
    src/screens/support/ConsultationInfoScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/support/ConsultationInfoScreen.qml
)
