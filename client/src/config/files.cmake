# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/config/ApiConfig.cpp
    src/config/BuildInfo.cpp
    src/config/BuildInfo.h
    src/config/ApiConfig.h
    src/config/DeploymentInfo.cpp
    src/config/DeploymentInfo.h
)
