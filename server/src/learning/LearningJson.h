#pragma once

#include "certificates/CertificateStore.h"
#include "learning/Programme.h"
#include "learning/ProgressStore.h"

#include <QJsonObject>

// The records the client reads. Its readers test some flags strictly, so their types are part of
// the contract: is_unlocked, theme_complete and video_watched are booleans, completed and
// is_exclusive the integers 0 or 1.
namespace LearningJson {

QJsonObject course(const ThemeView &theme);
QJsonObject lesson(const LessonView &lesson);
// A teen's way towards the ambassador certificate, and the certificate once it is issued.
QJsonObject ambassador(const Programme &programme,
                       const std::optional<IssuedCertificate> &certificate);
QJsonObject completion(const CompletionOutcome &outcome);

} // namespace LearningJson
