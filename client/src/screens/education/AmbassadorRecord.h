/*
 * Declares the ambassador record as a QML value type with CONSTANT properties, so QML only reads
 * it. Only the three flags and the composed text reach QML; the counts and certificate fields are
 * reachable only from C++.
 */
#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

// The teen's way to the ambassador certificate, as the theme list's banner shows it.
class AmbassadorRecord
{
    Q_GADGET
    QML_VALUE_TYPE(ambassadorRecord)
    Q_PROPERTY(bool allComplete MEMBER allComplete CONSTANT)
    Q_PROPERTY(bool hasCertificate MEMBER hasCertificate CONSTANT)
    Q_PROPERTY(bool printedAvailable MEMBER printedAvailable CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    static AmbassadorRecord fromJson(const QJsonObject &ambassador);

    int themesCompleted = 0;
    int themesTotal = 12;
    bool allComplete = false;
    bool hasCertificate = false;
    bool printedAvailable = false;
    qint64 certificateId = 0;
    QString certificateCode;

    QString text() const;
};
