# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/PartnerSplashScreenModel.cpp
    src/screens/PartnerSplashScreenModel.h
    src/screens/system/ForceUpdateScreenModel.cpp
    src/screens/system/ForceUpdateScreenModel.h
    src/screens/system/MaintenanceScreenModel.cpp
    src/screens/system/MaintenanceScreenModel.h
    src/screens/system/OfflineModeScreenModel.cpp
    src/screens/system/OfflineModeScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/PartnerSplashScreen.qml
    src/screens/PlaceholderScreen.qml
    src/screens/system/ForceUpdateScreen.qml
    src/screens/system/GateScreenLayout.qml
    src/screens/system/MaintenanceScreen.qml
    src/screens/system/OfflineModeScreen.qml
)
