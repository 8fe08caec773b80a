# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/app/AppDateFormat.cpp
    src/app/AppDateFormat.h
    src/app/DeferredStart.cpp
    src/app/DeferredStart.h
    src/app/FirstFrameReport.cpp
    src/app/FirstFrameReport.h
    src/app/Navigator.cpp
    src/app/Navigator.h
    src/app/PostAuthNavigator.cpp
    src/app/PostAuthNavigator.h
    src/app/Routes.cpp
    src/app/Routes.h
    src/app/ScreenModel.cpp
    src/app/ScreenModel.h
    src/app/StartupOptions.cpp
    src/app/StartupOptions.h
    src/app/ThemeProvider.cpp
    src/app/ThemeProvider.h
)
list(APPEND tivola_qml_files
    src/app/AppShell.qml
    src/app/Main.qml
)
