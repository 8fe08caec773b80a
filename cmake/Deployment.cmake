# Deployment settings fixed when the program is built. Each is a cache variable so an
# operator overrides it with -D...; client/src/config/DeploymentSettings.h.in turns them
# into one generated header.
set(TIVOLA_BUILD_NUMBER "1" CACHE STRING "Build number reported to the server (integer)")
set(TIVOLA_API_BASE_URL "https://api.tivola.example/api" CACHE STRING "REST backend base URL, ending in /api")
set(TIVOLA_CDN_BASE_URL "https://cdn.tivola.example/videos" CACHE STRING "Lesson video CDN base URL")
set(TIVOLA_SURVEY_TEEN_URL "" CACHE STRING "Feedback survey address for teenagers")
set(TIVOLA_SURVEY_PARENT_URL "" CACHE STRING "Feedback survey address for parents")
set(TIVOLA_CONTACT_EMAIL "info@demo.tivola.ru" CACHE STRING "Programme contact e-mail address")
set(TIVOLA_CONSULTATION_PHONE "8-800-000-00-00" CACHE STRING "Consultation phone number")
set(TIVOLA_BRANCH_ADDRESSES "ул. Демонстрационная, 1;пр. Примерный, 15, корп. 2" CACHE STRING
    "Branch addresses, separated by ';'")
set(TIVOLA_PORTAL_URL "https://portal.tivola.example" CACHE STRING
    "Programme portal address (https; anything else is never opened)")
set(TIVOLA_PORTAL_NAME "«Моя семья»" CACHE STRING
    "Name of the portal for booking a psychologist or a mediator, as shown in the help")
set(TIVOLA_MEDIATOR_SIGNUP_URL "https://tivola.example/where_to_go/register2mediator" CACHE STRING
    "Mediator sign-up address (https; anything else is never opened)")
set(TIVOLA_SUPER_ADMIN_EMAIL "" CACHE STRING "E-mail of the super administrator (empty disables the e-mail rule)")
set(TIVOLA_FUNDING_TEXT
    "Проект реализуется при поддержке Фонда развития цифровой грамотности в рамках программы «Безопасная сеть»."
    CACHE STRING "Funding acknowledgement text: one paragraph naming the grant programme and the funding body")
set(TIVOLA_CONNECTIVITY_PROBES "8.8.8.8:53;1.1.1.1:53" CACHE STRING
    "host:port targets tried in order by the connectivity probe, separated by ';'")
set(TIVOLA_CONNECTIVITY_CONNECT_TIMEOUT_MS "3000" CACHE STRING "Connect time limit per probe target, ms")

if(NOT TIVOLA_BUILD_NUMBER MATCHES "^[0-9]+$")
    message(FATAL_ERROR "TIVOLA_BUILD_NUMBER must be a whole number")
endif()
