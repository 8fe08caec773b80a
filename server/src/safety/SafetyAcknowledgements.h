#pragma once

#include <QString>

class Database;

// Who closed a calm crisis screen after a diary note, and for which of the server's patterns:
// the social workers' trace that the support was seen.
class SafetyAcknowledgements
{
public:
    static constexpr qsizetype longestPatternId = 64;
    static constexpr qsizetype longestLevel = 32;

    explicit SafetyAcknowledgements(const Database &database);

    void record(qint64 userId, const QString &patternId, const QString &level) const;

private:
    const Database &m_database;
};
