# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/screens/legal/LegalDocumentItem.h
    src/screens/legal/LegalDocumentScreenModel.cpp
    src/screens/legal/LegalDocumentScreenModel.h
    src/screens/legal/LegalDocumentsScreenModel.cpp
    src/screens/legal/LegalDocumentsScreenModel.h
)
list(APPEND tivola_qml_files
    src/screens/legal/LegalDocumentScreen.qml
    src/screens/legal/LegalDocumentsScreen.qml
)
