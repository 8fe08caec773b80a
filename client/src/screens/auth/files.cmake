# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/auth/LoginScreenModel.cpp
    src/screens/auth/LoginScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/auth/LoginScreen.qml
)
