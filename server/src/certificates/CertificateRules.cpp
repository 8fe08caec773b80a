/*
 * Checks and builds what a certificate request needs: whether a name can be printed, the refusal
 * text for an unearned kind, and a fresh code. problemWithFullName returns the first problem it
 * finds, testing length, then characters, then shape.
 */
#include "certificates/CertificateRules.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace CertificateRules {

bool looksLikeFullName(const QString &name)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList parts = name.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
    // "Иван П" splits into two parts but fails, since "П" has one character; "Анна Ли" passes.
    return parts.size() >= 2 && std::all_of(parts.cbegin(), parts.cend(), [](const QString &p) {
               return p.size() >= 2;
           });
}

std::optional<QString> problemWithFullName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The limit counts the trimmed text, so surrounding spaces never count against it.
    if (trimmed.size() > longestName)
        return QStringLiteral("ФИО для сертификата — не длиннее %1 символов").arg(longestName);
    // Spaces only: a tab or a line break would break the printed line.
    if (!std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isPrint(); }))
        return QStringLiteral("ФИО для сертификата — одна строка без служебных символов");
    // Runs after the printable check: looksLikeFullName splits on any whitespace, so on its own it
    // would accept "Иван\tПетров".
    if (!looksLikeFullName(trimmed))
        return QStringLiteral("Введите минимум фамилию и имя");
    return std::nullopt;
}

QString notEarnedMessage(CertificateKind kind)
{
    return kind == CertificateKind::Ambassador
        ? QStringLiteral("Сертификат выдаётся после прохождения всех тем курса")
        : QStringLiteral("Сертификат выдаётся после %1 дней записей в дневнике настроения")
              .arg(diaryDaysGoal);
}

QString newCode(CertificateKind kind)
{
    static constexpr char alphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    constexpr int letters = sizeof(alphabet) - 1;
    QString code = CertificateKinds::codePrefix(kind);
    for (int i = 0; i < 8; ++i) {
        // i = 0 and i = 4 add a dash, so the result is the prefix, "-", four characters, "-", four
        // characters, each drawn from 31; uniqueness is not checked here.
        if (i % 4 == 0)
            code += QLatin1Char('-');
        code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(letters)]);
    }
    return code;
}

} // namespace CertificateRules
