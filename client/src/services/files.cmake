# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_sources
    src/services/ApiErrors.h
    src/services/ApiService.cpp
    src/services/ApiService.h
    src/services/AppStatusService.cpp
    src/services/AppStatusService.h
    src/services/AuthService.cpp
    src/services/AuthService.h
    src/services/CallOutcome.h
    src/services/ConnectivityService.cpp
    src/services/ConnectivityService.h
    src/services/OfflineProgressQueue.cpp
    src/services/OfflineProgressQueue.h
    src/services/OnboardingService.cpp
    src/services/OnboardingService.h
    src/services/RegistrationSession.cpp
    src/services/RegistrationSession.h
)
