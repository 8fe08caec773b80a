#include "RegistrationSession.h"

#include "app/AppSettings.h"

void RegistrationSession::clear()
{
    AppSettings::remove(QStringLiteral("pending_registration"));
}
