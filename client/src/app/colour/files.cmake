# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/app/colour/Cam16.cpp
    src/app/colour/Cam16.h
    src/app/colour/ColourScheme.cpp
    src/app/colour/ColourScheme.h
    src/app/colour/ColourScience.cpp
    src/app/colour/ColourScience.h
    src/app/colour/Hct.cpp
    src/app/colour/Hct.h
    src/app/colour/TonalPalette.cpp
    src/app/colour/TonalPalette.h
)
