# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/config/ApiConfig.cpp
    src/config/ApiConfig.h
    src/config/BaseUrlSetting.cpp
    src/config/BaseUrlSetting.h
    src/config/BuildInfo.cpp
    src/config/BuildInfo.h
    src/config/CdnConfig.cpp
    src/config/CdnConfig.h
    src/config/DeploymentInfo.cpp
    src/config/DeploymentInfo.h
    src/config/UrlPolicy.cpp
    src/config/UrlPolicy.h
)
