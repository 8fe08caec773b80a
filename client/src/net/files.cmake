# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/net/HttpTransport.cpp
    src/net/HttpTransport.h
    src/net/TransportError.h
)
