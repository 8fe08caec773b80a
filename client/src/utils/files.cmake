# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/utils/AwaitTask.h
    src/utils/BirthDate.cpp
    src/utils/BirthDate.h
    src/utils/Clock.cpp
    src/utils/Clock.h
    src/utils/DetachedTask.cpp
    src/utils/DetachedTask.h
    src/utils/EmailRule.cpp
    src/utils/EmailRule.h
    src/utils/ErrorText.cpp
    src/utils/ErrorText.h
    src/utils/ExternalHandlers.cpp
    src/utils/ExternalHandlers.h
    src/utils/FileManager.cpp
    src/utils/FileManager.h
    src/utils/Json.cpp
    src/utils/Json.h
    src/utils/OneAtATime.h
    src/utils/PropertyAssign.h
    src/utils/Typography.cpp
    src/utils/TimeLimit.h
    src/utils/Typography.h
    src/utils/WaitUntil.h
)
