/*
 * Replaces ordinary spaces with U+00A0 so that line wrapping cannot split the text there.
 */
#include "utils/Typography.h"

namespace Typography {

QString keepDashesAttached(const QString &text)
{
    QString kept = text;
    return kept.replace(QStringLiteral(" \u2014 "), QStringLiteral("\u00a0\u2014 "));
}

QString keepTogether(const QString &text)
{
    QString kept = text;
    return kept.replace(u' ', QChar(0x00a0));
}

} // namespace Typography
