# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/app/theme/AppTheme.cpp
    src/app/theme/AppTheme.h
    src/app/theme/ShopThemes.cpp
    src/app/theme/ShopThemes.h
    src/app/theme/Theme.cpp
    src/app/theme/Theme.h
    src/app/theme/ThemeCatalogue.cpp
    src/app/theme/ThemeCatalogue.h
    src/app/theme/VisualTheme.h
)
