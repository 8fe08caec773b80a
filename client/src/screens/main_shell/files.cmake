# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/main_shell/MainShellModel.cpp
    src/screens/main_shell/MainShellModel.h
    src/screens/main_shell/NavItem.cpp
    src/screens/main_shell/NavItem.h
)
list(APPEND tivola_qml_files
    src/screens/main_shell/MainShell.qml
    src/screens/main_shell/NavDestination.qml
    src/screens/main_shell/NavItemIcon.qml
)
