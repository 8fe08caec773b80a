# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/help/AppHelpScreenModel.cpp
    src/screens/help/AppHelpScreenModel.h
    src/screens/help/HelpTopic.h
)
list(APPEND tivola_qml_files
    src/screens/help/AppHelpScreen.qml
    src/screens/help/HelpIntroBanner.qml
    src/screens/help/HelpSection.qml
)
