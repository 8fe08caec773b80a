# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/about/AboutProjectScreenModel.cpp
    src/screens/about/AboutProjectScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/about/AboutProjectScreen.qml
)
