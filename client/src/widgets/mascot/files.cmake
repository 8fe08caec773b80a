# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/widgets/mascot/MascotAssets.cpp
    src/widgets/mascot/MascotAssets.h
    src/widgets/mascot/MascotCelebration.cpp
    src/widgets/mascot/MascotCelebration.h
    src/widgets/mascot/MascotMood.h
    src/widgets/mascot/MascotMoodLook.cpp
    src/widgets/mascot/MascotMoodLook.h
)
list(APPEND tivola_qml_files
    src/widgets/mascot/ComingSoon.qml
    src/widgets/mascot/MascotBubble.qml
    src/widgets/mascot/MascotCelebrationDialog.qml
    src/widgets/mascot/MascotEmptyState.qml
)
