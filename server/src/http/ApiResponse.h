#pragma once

#include "http/StatusCode.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// Part of a file sent as an answer's body, streamed from disk rather than held in memory.
struct FileSlice
{
    QString path;
    qint64 offset = 0;
    qint64 length = 0;
};

struct ApiResponse
{
    StatusCode status = StatusCode::Ok;
    QByteArray contentType;
    QByteArray body; // unless file is set
    std::optional<FileSlice> file;
    QList<QPair<QByteArray, QByteArray>> headers; // beyond type, length and the ones below
    int retryAfterSeconds = 0; // sent as Retry-After when above 0

    qint64 bodyBytes() const { return file ? file->length : body.size(); }

    // 429 with the wait in its message and in Retry-After.
    static ApiResponse tooManyRequests(const QString &message, int retryAfterSeconds);

    static ApiResponse json(const QJsonObject &object, StatusCode status = StatusCode::Ok);
    // An answer whose JSON text (UTF-8) is already written.
    static ApiResponse jsonText(QByteArray text, StatusCode status = StatusCode::Ok);
    // Every error answer: {"message": "<Russian text for people>"}.
    static ApiResponse error(StatusCode status, const QString &message);
};

// Server failures never reveal their cause to the caller; the log has it.
ApiResponse internalError();
