/*
 * Maps the two certificate kinds to their stored name, printed title and code prefix. Each mapping
 * tests only for Ambassador, so every other value takes the emotional compass branch. fromName
 * inverts name by trying both kinds and gives nullopt for anything else, matching
 * case-sensitively.
 */
#include "certificates/CertificateKind.h"

namespace CertificateKinds {

QString name(CertificateKind kind)
{
    return kind == CertificateKind::Ambassador ? QStringLiteral("ambassador")
                                               : QStringLiteral("emotional_compass");
}

std::optional<CertificateKind> fromName(const QString &name)
{
    for (const CertificateKind kind :
         {CertificateKind::Ambassador, CertificateKind::EmotionalCompass})
        if (CertificateKinds::name(kind) == name)
            return kind;
    return std::nullopt;
}

QString title(CertificateKind kind)
{
    return kind == CertificateKind::Ambassador ? QStringLiteral("Посол безопасного общения")
                                               : QStringLiteral("Хранитель эмоционального компаса");
}

QString codePrefix(CertificateKind kind)
{
    return kind == CertificateKind::Ambassador ? QStringLiteral("AMB") : QStringLiteral("EMC");
}

} // namespace CertificateKinds
