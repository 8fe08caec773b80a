#pragma once

#include <QDir>
#include <QJsonDocument>
#include <QString>

// A seed file's JSON, or a null document when the file does not exist (every seed file is
// optional). Throws SeedError when it cannot be read or parsed.
QJsonDocument readSeedJson(const QDir &directory, const QString &name);
