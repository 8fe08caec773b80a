# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/widgets/crisis/CrisisAction.h
    src/widgets/crisis/CrisisHandler.cpp
    src/widgets/crisis/CrisisHandler.h
    src/widgets/crisis/SafetyCase.cpp
    src/widgets/crisis/SafetyCase.h
    src/widgets/crisis/SafetySupportScreen.cpp
    src/widgets/crisis/SafetySupportScreen.h
    src/widgets/crisis/SafetySupportScreenModel.cpp
    src/widgets/crisis/SafetySupportScreenModel.h
)
list(APPEND tivola_qml_files
    src/widgets/crisis/CrisisTile.qml
    src/widgets/crisis/SafetySupportScreen.qml
)
