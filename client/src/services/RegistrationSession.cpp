#include "services/RegistrationSession.h"

#include "storage/AppSettings.h"

void RegistrationSession::clear()
{
    AppSettings::remove(QStringLiteral("pending_registration"));
}
