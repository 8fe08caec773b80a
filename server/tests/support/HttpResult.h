/*
 * Holds one HTTP answer as the tests see it: its status, raw body and headers keyed by lower-cased
 * name, with helpers that read the body as JSON.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

struct HttpResult
{
    int status = 0; // 0: no answer within the time limit
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names lower-cased

    QJsonObject json() const;
    QString message() const { return json().value(QStringLiteral("message")).toString(); }
    // Lower-casing the asked name matches the lower-cased keys, so header("Content-Type") and
    // header("content-type") find the same value.
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};
