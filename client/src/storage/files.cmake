# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/storage/AppSettings.cpp
    src/storage/AppSettings.h
    src/storage/CredentialStore.cpp
    src/storage/CredentialStore.h
    src/storage/KeychainCredentialStore.cpp
    src/storage/KeychainCredentialStore.h
)
