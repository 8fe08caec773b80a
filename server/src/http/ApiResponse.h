#pragma once

#include <QByteArray>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QString>

using StatusCode = QHttpServerResponder::StatusCode;

struct ApiResponse
{
    StatusCode status = StatusCode::Ok;
    QByteArray contentType;
    QByteArray body;
    int retryAfterSeconds = 0; // sent as Retry-After when above 0

    // 429 with the wait in its message and in Retry-After.
    static ApiResponse tooManyRequests(const QString &message, int retryAfterSeconds);

    static ApiResponse json(const QJsonObject &object, StatusCode status = StatusCode::Ok);
    // Every error answer: {"message": "<Russian text for people>"}.
    static ApiResponse error(StatusCode status, const QString &message);
};

// Server failures never reveal their cause to the caller; the log has it.
ApiResponse internalError();
