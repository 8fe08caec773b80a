# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/staff/StaffShellModel.cpp
    src/screens/staff/StaffShellModel.h
)
list(APPEND tivola_qml_files
    src/screens/staff/StaffShell.qml
    src/screens/staff/StaffShellBar.qml
)
