/*
 * Normalises a text in one pass. Units of the basic Cyrillic block are handled by direct range
 * checks, and any other unit is decoded, lowercased and classified by its Unicode properties. Kept
 * characters are written into a buffer of the composed length. A blank is emitted only when the
 * next character is kept, and the buffer is then cut to what was written.
 */
#include "safetyfilter/SafetyText.h"

#include <algorithm>

namespace {

constexpr char16_t capitalA = u'А', smallA = u'а', smallYa = u'я', capitalYo = u'Ё', smallYo = u'ё',
                   smallYe = u'е';

bool isKept(char32_t codePoint)
{
    return QChar::isLetter(codePoint) || QChar::isDigit(codePoint) || codePoint == U'_'
        || codePoint == U'-';
}

// Composition only changes a text in which a combining mark follows its letter; checking for one
// is far cheaper than composing every text.
bool hasCombiningMarks(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar unit) {
        // Units below U+0300 and the basic Cyrillic letters cannot be combining marks, so they
        // skip the costlier property lookup.
        return unit.unicode() >= 0x300 && (unit.unicode() < capitalA || unit.unicode() > smallYa)
            && unit.isMark();
    });
}

} // namespace

QString SafetyText::normalize(const QString &text)
{
    const QString composed
        = hasCombiningMarks(text) ? text.normalized(QString::NormalizationForm_C) : text;
    QString result(composed.size(), Qt::Uninitialized);
    QChar *out = result.data();
    QChar *const start = out;
    bool blankPending = false;
    const auto keep = [&](char32_t codePoint) {
        // A pending blank is written only before a kept character and never at the start, so "
        // Hi, there! " becomes "hi there".
        if (blankPending && out != start)
            *out++ = QLatin1Char(' ');
        blankPending = false;
        if (QChar::requiresSurrogates(codePoint)) {
            *out++ = QChar(QChar::highSurrogate(codePoint));
            *out++ = QChar(QChar::lowSurrogate(codePoint));
        } else {
            *out++ = QChar(char16_t(codePoint));
        }
    };
    for (qsizetype i = 0; i < composed.size(); ++i) {
        const char16_t unit = composed[i].unicode();
        // The letters of nearly every text first; everything else by its Unicode properties.
        if (unit >= smallA && unit <= smallYa) {
            keep(unit);
        } else if (unit >= capitalA && unit < smallA) {
            // Capitals А to Я sit a fixed offset below а to я, so adding it lowercases them: "Д"
            // becomes "д".
            keep(unit + (smallA - capitalA));
        } else if (unit == smallYo || unit == capitalYo) {
            keep(smallYe);
        } else if (unit == u' ') {
            blankPending = true;
        } else {
            char32_t codePoint = unit;
            // A lone surrogate stays one unit, is not a letter or digit, and so becomes a blank.
            if (QChar::isHighSurrogate(unit) && i + 1 < composed.size()
                && composed[i + 1].isLowSurrogate()) {
                codePoint = QChar::surrogateToUcs4(unit, composed[++i].unicode());
            }
            codePoint = QChar::toLower(codePoint);
            if (isKept(codePoint))
                keep(codePoint == smallYo ? smallYe : codePoint);
            else
                blankPending = true; // white space and everything else alike
        }
    }
    result.truncate(out - start);
    return result;
}
