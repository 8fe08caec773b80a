/*
 * Strips Russian suffixes from one word in four steps. First it fixes the regions RV and R2 as
 * positions in the unchanged word; they are not recomputed as endings are cut. Each step goes
 * through removeEnding, which removes the longest ending from two lists that starts at or after a
 * region limit. Step 1 takes a perfective gerund, or else a reflexive ending followed by the first
 * adjectival, verb or noun ending found. The later steps trim "и", a derivational ending in R2,
 * and a doubled "н", superlative or soft sign.
 */
#include "support/RussianStemmer.h"

#include <QStringList>

namespace {

bool isVowel(QChar c)
{
    // Only Cyrillic vowels count, so a word without one, such as "10", gets RV at its end and
    // keeps every letter.
    static const QString vowels = QStringLiteral("аеиоуыэюя");
    return vowels.contains(c);
}

// RV: what follows the first vowel. R1: what follows the first consonant after a vowel; R2: the
// same rule applied again inside R1. Both as positions in the word (its size when empty).
qsizetype regionAfterVowelConsonant(const QString &word, qsizetype from)
{
    // The pair (i-1, i) must lie after `from`; for "травля", from 0 finds "ав" and gives R1 = 4,
    // and from 4 finds no such pair, so R2 = 6.
    for (qsizetype i = from + 1; i < word.size(); ++i) {
        if (!isVowel(word.at(i)) && isVowel(word.at(i - 1)))
            return i + 1;
    }
    return word.size();
}

struct Regions
{
    qsizetype rv;
    qsizetype r2;
};

Regions regionsOf(const QString &word)
{
    qsizetype rv = word.size();
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (isVowel(word.at(i))) {
            rv = i + 1;
            break;
        }
    }
    const qsizetype r1 = regionAfterVowelConsonant(word, 0);
    // R2 is searched only when R1 is non-empty; otherwise it is the word's end as well.
    const qsizetype r2 = r1 < word.size() ? regionAfterVowelConsonant(word, r1) : word.size();
    return {rv, r2};
}

// Endings of the first group are only endings after "а" or "я", which stay; the second group's
// stand on their own. Every ending and the letter before a first-group one lie inside the
// region that starts at `limit`. Removes the longest ending found; false when there is none.
bool removeEnding(QString &word, qsizetype limit, const QStringList &afterAOrYa,
                  const QStringList &alone)
{
    qsizetype longest = 0;
    for (const QString &ending : afterAOrYa) {
        // May be negative for an ending longer than the word; the limit and endsWith tests come
        // before word.at(), so that index is never read.
        const qsizetype start = word.size() - ending.size();
        if (ending.size() > longest && start - 1 >= limit && word.endsWith(ending)
            && (word.at(start - 1) == QChar(u'а') || word.at(start - 1) == QChar(u'я'))) {
            longest = ending.size();
        }
    }
    for (const QString &ending : alone) {
        if (ending.size() > longest && word.size() - ending.size() >= limit
            && word.endsWith(ending))
            longest = ending.size();
    }
    // No list contains an empty ending, so a length of 0 means no match.
    if (longest == 0)
        return false;
    word.chop(longest);
    return true;
}

const QStringList perfectiveGerund1{QStringLiteral("в"), QStringLiteral("вши"),
                                    QStringLiteral("вшись")};
const QStringList perfectiveGerund2{QStringLiteral("ив"),     QStringLiteral("ивши"),
                                    QStringLiteral("ившись"), QStringLiteral("ыв"),
                                    QStringLiteral("ывши"),   QStringLiteral("ывшись")};
const QStringList adjective{
    QStringLiteral("ее"),  QStringLiteral("ие"),  QStringLiteral("ые"),  QStringLiteral("ое"),
    QStringLiteral("ими"), QStringLiteral("ыми"), QStringLiteral("ей"),  QStringLiteral("ий"),
    QStringLiteral("ый"),  QStringLiteral("ой"),  QStringLiteral("ем"),  QStringLiteral("им"),
    QStringLiteral("ым"),  QStringLiteral("ом"),  QStringLiteral("его"), QStringLiteral("ого"),
    QStringLiteral("ему"), QStringLiteral("ому"), QStringLiteral("их"),  QStringLiteral("ых"),
    QStringLiteral("ую"),  QStringLiteral("юю"),  QStringLiteral("ая"),  QStringLiteral("яя"),
    QStringLiteral("ою"),  QStringLiteral("ею")};
const QStringList participle1{QStringLiteral("ем"), QStringLiteral("нн"), QStringLiteral("вш"),
                              QStringLiteral("ющ"), QStringLiteral("щ")};
const QStringList participle2{QStringLiteral("ивш"), QStringLiteral("ывш"), QStringLiteral("ующ")};
const QStringList reflexive{QStringLiteral("ся"), QStringLiteral("сь")};
const QStringList verb1{QStringLiteral("ла"),  QStringLiteral("на"), QStringLiteral("ете"),
                        QStringLiteral("йте"), QStringLiteral("ли"), QStringLiteral("й"),
                        QStringLiteral("л"),   QStringLiteral("ем"), QStringLiteral("н"),
                        QStringLiteral("ло"),  QStringLiteral("но"), QStringLiteral("ет"),
                        QStringLiteral("ют"),  QStringLiteral("ны"), QStringLiteral("ть"),
                        QStringLiteral("ешь"), QStringLiteral("нно")};
const QStringList verb2{
    QStringLiteral("ила"),  QStringLiteral("ыла"), QStringLiteral("ена"), QStringLiteral("ейте"),
    QStringLiteral("уйте"), QStringLiteral("ите"), QStringLiteral("или"), QStringLiteral("ыли"),
    QStringLiteral("ей"),   QStringLiteral("уй"),  QStringLiteral("ил"),  QStringLiteral("ыл"),
    QStringLiteral("им"),   QStringLiteral("ым"),  QStringLiteral("ен"),  QStringLiteral("ило"),
    QStringLiteral("ыло"),  QStringLiteral("ено"), QStringLiteral("ят"),  QStringLiteral("ует"),
    QStringLiteral("уют"),  QStringLiteral("ит"),  QStringLiteral("ыт"),  QStringLiteral("ены"),
    QStringLiteral("ить"),  QStringLiteral("ыть"), QStringLiteral("ишь"), QStringLiteral("ую"),
    QStringLiteral("ю")};
const QStringList noun{
    QStringLiteral("а"),   QStringLiteral("ев"),  QStringLiteral("ов"),   QStringLiteral("ие"),
    QStringLiteral("ье"),  QStringLiteral("е"),   QStringLiteral("иями"), QStringLiteral("ями"),
    QStringLiteral("ами"), QStringLiteral("еи"),  QStringLiteral("ии"),   QStringLiteral("и"),
    QStringLiteral("ией"), QStringLiteral("ей"),  QStringLiteral("ой"),   QStringLiteral("ий"),
    QStringLiteral("й"),   QStringLiteral("иям"), QStringLiteral("ям"),   QStringLiteral("ием"),
    QStringLiteral("ем"),  QStringLiteral("ам"),  QStringLiteral("ом"),   QStringLiteral("о"),
    QStringLiteral("у"),   QStringLiteral("ах"),  QStringLiteral("иях"),  QStringLiteral("ях"),
    QStringLiteral("ы"),   QStringLiteral("ь"),   QStringLiteral("ию"),   QStringLiteral("ью"),
    QStringLiteral("ю"),   QStringLiteral("ия"),  QStringLiteral("ья"),   QStringLiteral("я")};
const QStringList superlative{QStringLiteral("ейш"), QStringLiteral("ейше")};
const QStringList derivational{QStringLiteral("ост"), QStringLiteral("ость")};

// A participle ending is removed only after an adjective ending, and the result is true whether or
// not one followed.
bool removeAdjectival(QString &word, qsizetype rv)
{
    if (!removeEnding(word, rv, {}, adjective))
        return false;
    removeEnding(word, rv, participle1, participle2);
    return true;
}

} // namespace

QString RussianStemmer::stem(const QString &word)
{
    QString stem = word;
    const Regions regions = regionsOf(stem);
    const qsizetype rv = regions.rv;

    // Step 1: a perfective gerund, or else a reflexive ending followed by the first of an
    // adjectival, a verb or a noun ending.
    if (!removeEnding(stem, rv, perfectiveGerund1, perfectiveGerund2)) {
        // The reflexive ending goes first and is not itself a success, so the adjective, verb and
        // noun tries follow either way.
        removeEnding(stem, rv, {}, reflexive);
        // The tries stop at the first that succeeds: adjectival, then verb, then noun. For
        // "травлю" (RV 3), verb2's "ю" starts at 5, giving "травл".
        if (!removeAdjectival(stem, rv) && !removeEnding(stem, rv, verb1, verb2))
            removeEnding(stem, rv, {}, noun);
    }
    // Step 2.
    if (stem.size() > rv && stem.endsWith(QChar(u'и')))
        stem.chop(1);
    // Step 3: a derivational ending, only inside R2.
    removeEnding(stem, std::max(rv, regions.r2), {}, derivational);
    // Step 4.
    const QString doubledN = QStringLiteral("нн");
    // Both "н" must lie in RV, and only one is cut.
    if (stem.size() - 2 >= rv && stem.endsWith(doubledN)) {
        stem.chop(1);
    } else if (removeEnding(stem, rv, {}, superlative)) {
        if (stem.size() - 2 >= rv && stem.endsWith(doubledN))
            stem.chop(1);
    } else if (stem.size() > rv && stem.endsWith(QChar(u'ь'))) {
        stem.chop(1);
    }
    return stem;
}
