/*
 * Builds the ambassador banner's record from the server's `ambassador` object and composes the
 * banner sentence. fromJson sets every field once, and text() only reads them.
 */
#include "screens/education/AmbassadorRecord.h"

#include "utils/Json.h"

AmbassadorRecord AmbassadorRecord::fromJson(const QJsonObject &ambassador)
{
    AmbassadorRecord record;
    record.themesCompleted = Json::intOr(ambassador, QStringLiteral("themes_completed"));
    // A missing `themes_total` falls back to 12, the same as the member default.
    record.themesTotal = Json::intOr(ambassador, QStringLiteral("themes_total"), 12);
    record.allComplete = Json::boolIsTrue(ambassador, QStringLiteral("all_complete"));
    record.hasCertificate = Json::boolIsTrue(ambassador, QStringLiteral("has_certificate"));
    record.printedAvailable = Json::boolIsTrue(ambassador, QStringLiteral("printed_available"));
    // Only the certificate id is read through lenientInt; when that yields no number the id is 0.
    record.certificateId
        = Json::lenientInt(ambassador.value(QStringLiteral("certificate_id"))).value_or(0);
    record.certificateCode = Json::textOr(ambassador, QStringLiteral("certificate_code"));
    return record;
}

QString AmbassadorRecord::text() const
{
    // Once every theme is done, only the total is named. Otherwise 3 done of 12 reads "Пройдено
    // тем: 3 из 12".
    if (allComplete)
        return QStringLiteral("Поздравляем! Вы прошли все %1 тем. Все материалы остаются доступны "
                              "для пересмотра.")
            .arg(themesTotal);
    return QStringLiteral("Пройдено тем: %1 из %2. Новая тема открывается на следующий день после "
                          "завершения предыдущей.")
        .arg(themesCompleted)
        .arg(themesTotal);
}
