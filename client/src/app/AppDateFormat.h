/*
 * Declares a QML singleton whose methods are all static. The three Q_INVOKABLE methods take raw
 * server strings and return an empty string when the text does not parse. The other methods format
 * a QDateTime that has already been parsed.
 */
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Dates from the server as people read them, in Russian.
class AppDateFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppDateFormat(QObject *parent = nullptr)
        : QObject(parent)
    {}

    static std::optional<QDateTime> parse(const QString &text);

    Q_INVOKABLE static QString postDate(const QString &text);
    Q_INVOKABLE static QString messageTime(const QString &text);
    Q_INVOKABLE static QString banUntil(const QString &text);

    static QString fullDate(const QDateTime &time);
    static QString shortDate(const QDateTime &time);
    static QString time(const QDateTime &time);
    static QString dateTime(const QDateTime &time);
};
