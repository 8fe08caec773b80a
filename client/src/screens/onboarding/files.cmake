# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/onboarding/MascotOnboardingScreenModel.cpp
    src/screens/onboarding/MascotOnboardingScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/onboarding/MascotOnboardingScreen.qml
)
