#pragma once

#include <QString>

// Whether an address may go into a message's headers and an SMTP envelope as it stands: plain
// ASCII local@domain, no spaces, quotes, angle brackets or line breaks (which would let the
// text add headers or recipients), at most 254 characters.
bool isDeliverableAddress(const QString &address);
