// Screening 5,000 characters of ordinary messages with the safety filter, against the shipped
// trigger list and against a generated list of 2,000 phrases, each beside its anchor: a plain
// substring scan (QString::contains) of the same phrases over the same text, already
// normalised for the anchor. Rounds alternate so both see the same machine; medians are
// printed with the ratio (goal: at most 3 ×).

#include "safetyfilter/SafetyMatcher.h"
#include "safetyfilter/SafetyText.h"
#include "safetyfilter/TriggerList.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 301;
constexpr qsizetype textLength = 5000;
constexpr int generatedPhrases = 2000;
volatile qsizetype sink = 0; // keeps the measured work from being optimised away

QString benchText()
{
    QFile file(QStringLiteral(TIVOLA_SAFETY_ORDINARY_CORPUS));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QString text;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 0; text.size() < textLength; ++i) {
        const QString &line = lines[i % lines.size()];
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            text += line + QStringLiteral(". ");
    }
    return text.left(textLength);
}

// Words of Russian letters, a third of the phrases one word (half of those long enough for
// typing errors), the rest two or three words.
QByteArray generatedList()
{
    QRandomGenerator random(2000);
    const QString letters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя");
    const auto word = [&](int shortest, int longest) {
        QString text;
        for (int i = random.bounded(shortest, longest + 1); i > 0; --i)
            text += letters[random.bounded(int(letters.size()))];
        return text;
    };
    QJsonArray phrases;
    for (int i = 0; i < generatedPhrases; ++i) {
        switch (i % 6) {
        case 0:
            phrases.append(word(3, 5));
            break;
        case 1:
            phrases.append(word(6, 12));
            break;
        case 2:
        case 3:
            phrases.append(word(3, 8) + QLatin1Char(' ') + word(3, 9));
            break;
        default:
            phrases.append(word(1, 2) + QLatin1Char(' ') + word(3, 8) + QLatin1Char(' ')
                           + word(3, 9));
        }
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("high"), phrases}}).toJson();
}

QStringList normalizedPhrases(const TriggerList &list)
{
    QStringList phrases;
    for (const SafetyLevel level : TriggerList::levels) {
        for (const TriggerPhrase &phrase : list.phrases(level))
            phrases.append(phrase.normalized);
    }
    return phrases;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void compare(const char *name, const TriggerList &list, const QString &text)
{
    const QStringList phrases = normalizedPhrases(list);
    const QString normalizedText = SafetyText::normalize(text);
    std::vector<double> screening;
    std::vector<double> scan;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        clock.start();
        sink = sink + SafetyMatcher::analyze(list, text).matches.size();
        screening.push_back(double(clock.nsecsElapsed()) / 1000.0);

        clock.start();
        qsizetype found = 0;
        for (const QString &phrase : phrases)
            found += normalizedText.contains(phrase) ? 1 : 0;
        sink = sink + found;
        scan.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    const double screeningUs = median(screening);
    const double scanUs = median(scan);
    std::printf("%-28s %5lld phrases  screening %8.1f µs  substring scan %8.1f µs  ratio %.2f ×\n",
                name, qlonglong(phrases.size()), screeningUs, scanUs, screeningUs / scanUs);
}

} // namespace

int main()
{
    const QString text = benchText();
    std::printf("Safety screening of %lld characters (median of %d rounds; goal: ratio at most "
                "3 ×)\n",
                qlonglong(text.size()), rounds);
    compare("shipped list", TriggerList::shipped(), text);
    compare("generated list", TriggerList::fromJson(generatedList()), text);
    return 0;
}
