# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/auth/ForgotPasswordScreenModel.cpp
    src/screens/auth/ForgotPasswordScreenModel.h
    src/screens/auth/LoginScreenModel.cpp
    src/screens/auth/LoginScreenModel.h
    src/screens/auth/RegisterScreenModel.cpp
    src/screens/auth/RegisterScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/auth/ForgotPasswordScreen.qml
    src/screens/auth/LoginScreen.qml
    src/screens/auth/RegisterScreen.qml
    src/screens/auth/RoleCard.qml
)
