/*
 * Accepts an address only if one ASCII pattern, anchored with \A and \z, matches it whole and it
 * has at most 254 characters.
 */
#include "mail/MailAddress.h"

#include <QRegularExpression>

bool isDeliverableAddress(const QString &address)
{
    static const QRegularExpression shape(QStringLiteral(
        R"(\A[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]{1,64}(?:\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*)"
        R"(@(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\.)+[A-Za-z]{2,63}\z)"));
    return address.size() <= 254 && shape.match(address).hasMatch();
}
