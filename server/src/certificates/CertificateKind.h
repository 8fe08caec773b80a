#pragma once

#include <QString>

#include <optional>

// The programme's two named certificates.
enum class CertificateKind { Ambassador, EmotionalCompass };

namespace CertificateKinds {

// The name stored and answered ("ambassador", "emotional_compass").
QString name(CertificateKind kind);
std::optional<CertificateKind> fromName(const QString &name);
// What the certificate is called, as printed on it and written in the mail.
QString title(CertificateKind kind);
// The first part of the kind's codes ("AMB"), so a code says what it certifies.
QString codePrefix(CertificateKind kind);

} // namespace CertificateKinds
