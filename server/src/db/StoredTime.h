#pragma once

#include <QDateTime>
#include <QString>

// Moments are stored as ISO-8601 UTC text with whole seconds ("2024-05-01T10:00:00Z"): one fixed
// width, so comparing the texts in SQL compares the moments.
QString storedTime(const QDateTime &moment);
QString storedNow();
QDateTime fromStoredTime(const QString &text);
