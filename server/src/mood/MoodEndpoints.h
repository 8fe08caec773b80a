#pragma once

#include "mood/MoodCalendar.h"
#include "mood/MoodStore.h"
#include "mood/MoodStreakRules.h"
#include "mood/PracticeRewards.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class Router;
struct ApiRequest;
struct ApiResponse;
struct User;

// The diary certificate a teen holds, as the certificates area reports it.
struct CompassCertificate
{
    qint64 id = 0;
    QString code;
};
using CompassCertificateLookup = std::function<std::optional<CompassCertificate>(qint64 userId)>;

// The emotions area: the mood diary and its streak (GET /api/mood/streak, POST /api/mood,
// GET /api/mood/history, PUT /api/mood/<id>), the wellness check-in
// (GET /api/mood/wellness-prompt) and the audio practices' points
// (POST /api/emotions/audio-practice/<id>/complete). The streak's rules are in MoodStreakRules.
class MoodEndpoints
{
public:
    // compassCertificate: the teen's diary certificate, if one was issued.
    MoodEndpoints(const Database &database, CompassCertificateLookup compassCertificate);

    void registerRoutes(Router &router) const;

    // Days with a record, towards the diary certificate.
    int diaryDayCount(qint64 userId) const { return m_store.diaryDayCount(userId); }

private:
    ApiResponse streak(const ApiRequest &request) const;
    ApiResponse history(const ApiRequest &request) const;
    ApiResponse create(const ApiRequest &request) const;
    ApiResponse correct(const ApiRequest &request) const;
    ApiResponse wellnessPrompt(const ApiRequest &request) const;
    ApiResponse completePractice(const ApiRequest &request) const;

    // The streak as GET /api/mood/streak answers it; for a save, `before` is the series before
    // it, which tells the rewards the save just earned.
    MoodStreakRules::Series seriesOf(const User &user, QDate today) const;
    QJsonObject streakJson(const User &user, QDate today,
                           const std::optional<MoodStreakRules::Series> &before
                           = std::nullopt) const;
    // POST and PUT alike: the entry, the teen's streak and the note's safety case.
    ApiResponse savedAnswer(const User &user, const MoodEntry &entry, QDate today,
                            const std::optional<MoodStreakRules::Series> &streakBefore,
                            const QString &message) const;
    QJsonObject entryJson(const MoodEntry &entry) const;

    MoodStore m_store;
    MoodCalendar m_calendar;
    PracticeRewards m_practiceRewards;
    CompassCertificateLookup m_compassCertificate;
};
