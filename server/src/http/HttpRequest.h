#pragma once

#include "http/HttpMethod.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

using HeaderFields = QList<QPair<QByteArray, QByteArray>>; // names in lower case

// The first field of that name (given in lower case); empty when there is none.
QByteArray headerValue(const HeaderFields &headers, QByteArrayView name);

// One complete request as the connection framed it.
struct HttpRequest
{
    HttpMethod method = HttpMethod::Unknown;
    QString path; // percent-encoded, without the query, so an encoded "/" stays inside a segment
    QByteArray query; // after the "?", still percent-encoded
    HeaderFields headers; // values trimmed
    QByteArray body;
    QHostAddress clientAddress;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};
