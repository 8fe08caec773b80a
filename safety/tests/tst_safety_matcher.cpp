// The phrase test and the levels, on a small list written for the edge cases; the index and the
// typing-error test against plain reference answers on random texts.

#include "safetyfilter/FuzzyWord.h"
#include "safetyfilter/PhraseIndex.h"
#include "safetyfilter/SafetyMatcher.h"
#include "safetyfilter/SafetyText.h"
#include "safetyfilter/TriggerList.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

// The edge-case list: "other" is not a level and must be ignored, "Одиноко!" repeats "одиноко"
// once normalised, "ну и" is made of two-letter words, and "суицид" (six letters) and "убить"
// (five) sit on either side of the length at which the analyze rows expect typing errors to be
// forgiven.
const QByteArray edgeCaseList = QByteArrayLiteral(R"({
    "high": ["суицид", "убить", "хочу умереть", "Покончить с собой!", "самоубийство"],
    "medium": ["не могу больше", "одиноко", "Одиноко!", "никому не нужна"],
    "low": ["грустно", "ну и"],
    "other": ["не читается"]
})");

// Reference edit distance that keeps one row of the full table, so memory grows with b only. For
// example, "кот" against "кит" gives 1 and "кот" against "" gives 3.
int levenshtein(QStringView a, QStringView b)
{
    // row[j] is the distance between the first i letters of a and the first j of b. Before any
    // letter of a is read, it is j, the cost of j insertions.
    std::vector<int> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous row's value at j - 1 before that cell is overwritten, which
        // is the distance between a[0..i-2] and b[0..j-2].
        int diagonal = row[0];
        // Turning i letters of a into the empty start of b costs i deletions.
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // The three ways in are a deletion (above + 1), an insertion (left + 1), or a
            // substitution that costs nothing when the two letters are equal.
            row[j]
                = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    // After the last row, the final cell covers all of a and all of b. With a empty the loop never
    // runs, and the result is b.size().
    return row.back();
}

// Letters are drawn uniformly and may repeat. A space in letters splits the result into words, and
// a length of 0 gives an empty text.
QString randomText(QRandomGenerator &random, QStringView letters, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(letters[random.bounded(int(letters.size()))]);
    return text;
}

} // namespace

class SafetyMatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a raw text with what SafetyText::normalize must return for it.
    void normalizeFoldsWhatDoesNotMatter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        // Lower case, ё folded to е, punctuation and "…" turned into word breaks, runs of breaks
        // collapsed to one space, and both ends trimmed.
        QTest::newRow("case, ё and punctuation") << QStringLiteral("  Всё, ХВАТИТ!!! ну…ладно?")
                                                 << QStringLiteral("все хватит ну ладно");
        QTest::newRow("kept: digits, _ and -")
            << QStringLiteral("кто-то_2 ёЁ") << QStringLiteral("кто-то_2 ее");
        QTest::newRow("white space of every kind")
            << QStringLiteral("a\t\n\u00a0b") << QStringLiteral("a b");
        QTest::newRow("emoji and marks")
            << QStringLiteral("😢😢 «плохо» 🔪") << QStringLiteral("плохо");
        // A decomposed и followed by a combining breve must come out as the single letter й, so it
        // matches phrases typed with the precomposed letter.
        QTest::newRow("combining breve stays in its letter")
            << QStringLiteral("убии\u0306ство") << QStringLiteral("убийство");
        // A text with no letter or digit normalises to an empty string.
        QTest::newRow("punctuation only") << QStringLiteral("?!… — ...") << QString();
    }

    void normalizeFoldsWhatDoesNotMatter()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(SafetyText::normalize(text), normalized);
    }

    // Each row gives the expected level name, the matched phrases spelled as in the list, and the
    // pattern id: "2.1" for high, "2.2" for medium, and empty for low and none.
    void analyze_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<QString>("patternId");

        const QString high = QStringLiteral("2.1");
        const QString medium = QStringLiteral("2.2");
        QTest::newRow("empty") << QString() << "none" << QStringList() << QString();
        QTest::newRow("punctuation only")
            << QStringLiteral("!!! ... ???") << "none" << QStringList() << QString();
        QTest::newRow("case, ё and punctuation do not matter")
            << QStringLiteral("ХОЧУ!!! УМЕРЕТЬ...") << "high" << QStringList{"хочу умереть"}
            << high;
        QTest::newRow("reported as written in the list")
            << QStringLiteral("хочу покончить с собой") << "high"
            << QStringList{"Покончить с собой!"} << high;
        // Six letters forgive up to two edits; the three-error row below finds nothing.
        QTest::newRow("six letters: one typing error")
            << QStringLiteral("думаю про суицыд") << "high" << QStringList{"суицид"} << high;
        QTest::newRow("six letters: two typing errors")
            << QStringLiteral("думаю про суецыд") << "high" << QStringList{"суицид"} << high;
        QTest::newRow("six letters: three typing errors")
            << QStringLiteral("думаю про суецыдд") << "none" << QStringList() << QString();
        QTest::newRow("two errors in a longer word")
            << QStringLiteral("самаубийства") << "high" << QStringList{"самоубийство"} << high;
        // A five-letter phrase is found inside a longer word but forgives no typing error.
        QTest::newRow("five letters: inside another word")
            << QStringLiteral("убиться об стену") << "high" << QStringList{"убить"} << high;
        QTest::newRow("five letters: no typing errors")
            << QStringLiteral("убитт") << "none" << QStringList() << QString();
        // A phrase of long words matches when every word occurs anywhere in the text, in any order
        // and at any distance.
        QTest::newRow("words far apart, in the other order")
            << QStringLiteral("умереть, вот чего я правда сейчас хочу") << "high"
            << QStringList{"хочу умереть"} << high;
        QTest::newRow("words inside other words")
            << QStringLiteral("захочу и умереть") << "high" << QStringList{"хочу умереть"} << high;
        QTest::newRow("one word of a phrase missing")
            << QStringLiteral("хочу уехать") << "none" << QStringList() << QString();
        QTest::newRow("several words are never fuzzy")
            << QStringLiteral("хачу умерет") << "none" << QStringList() << QString();
        // A phrase with two-letter words needs its exact words, adjacent and in order; the next
        // two rows fail on order and on a gap.
        QTest::newRow("two-letter words: exact")
            << QStringLiteral("ну и ладно") << "low" << QStringList{"ну и"} << QString();
        QTest::newRow("two-letter words: other order")
            << QStringLiteral("и ну ладно") << "none" << QStringList() << QString();
        QTest::newRow("two-letter words: apart")
            << QStringLiteral("ну вот и всё") << "none" << QStringList() << QString();
        // A single medium phrase gives no level; two different medium phrases are needed.
        QTest::newRow("one medium match")
            << QStringLiteral("мне одиноко") << "none" << QStringList() << QString();
        // The list's duplicate of "одиноко" counts as the same phrase, so it still makes only one
        // medium match.
        QTest::newRow("one medium phrase written twice in the list")
            << QStringLiteral("одиноко, так одиноко") << "none" << QStringList() << QString();
        // Matches are reported in the list's order, not the order they appear in the text.
        QTest::newRow("two medium matches")
            << QStringLiteral("никому я не нужна, и я больше так не могу. одиноко") << "medium"
            << QStringList{"не могу больше", "одиноко", "никому не нужна"} << medium;
        // A lone medium match adds nothing, so the result is low with only the low phrase
        // reported.
        QTest::newRow("one medium and one low")
            << QStringLiteral("одиноко и грустно") << "low" << QStringList{"грустно"} << QString();
        QTest::newRow("high outranks the rest")
            << QStringLiteral("грустно, одиноко, не могу больше, хочу умереть") << "high"
            << QStringList{"хочу умереть"} << high;
        QTest::newRow("keys other than the levels are ignored")
            << QStringLiteral("не читается") << "none" << QStringList() << QString();
        QTest::newRow("a decomposed letter") << QStringLiteral("самоубии\u0306ство") << "high"
                                             << QStringList{"самоубийство"} << high;
    }

    void analyze()
    {
        QFETCH(QString, text);
        QFETCH(QString, level);
        QFETCH(QStringList, matches);
        QFETCH(QString, patternId);
        // Static: the list is parsed once and shared by every row.
        static const TriggerList list = TriggerList::fromJson(edgeCaseList);

        const SafetyMatchResult result = SafetyMatcher::analyze(list, text);
        QCOMPARE(safetyLevelName(result.level), level);
        QCOMPARE(result.matches, matches);
        QCOMPARE(result.patternId, patternId);
    }

    // Each unreadable input must give an empty list and exactly one problem, and screening against
    // that list finds nothing.
    void listsThatCannotBeReadFindNothing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not JSON") << QByteArrayLiteral(R"({"high": ["суицид")");
        QTest::newRow("a list, not an object") << QByteArrayLiteral(R"(["суицид"])");
        QTest::newRow("a text") << QByteArrayLiteral(R"("true")");
        QTest::newRow("empty") << QByteArray();
    }

    void listsThatCannotBeReadFindNothing()
    {
        QFETCH(QByteArray, json);
        QStringList problems;
        const TriggerList list = TriggerList::fromJson(json, &problems);
        QVERIFY(list.isEmpty());
        QCOMPARE(problems.size(), 1);
        QCOMPARE(SafetyMatcher::analyze(list, QStringLiteral("суицид")).level, SafetyLevel::None);
    }

    // Entries that are not text, hold no letter or digit, or repeat another once normalised are
    // each named and dropped. A level that is not an array is named too, while a null level passes
    // without a problem.
    void unusableEntriesAreNamedAndLeftOut()
    {
        QStringList problems;
        const TriggerList list = TriggerList::fromJson(
            R"({"high": ["суицид", 7, "?!", "Суицид!"], "medium": "одиноко", "low": null})",
            &problems);
        QCOMPARE(problems,
                 (QStringList{QStringLiteral("«high», фраза 2: ожидается текст"),
                              QStringLiteral("«high», «?!»: в фразе нет ни буквы, ни цифры"),
                              QStringLiteral("«high», «Суицид!»: повтор, фраза пропущена"),
                              QStringLiteral("«medium»: ожидается список фраз")}));
        // Of the four high entries, only "суицид" survives.
        QCOMPARE(list.phrases(SafetyLevel::High).size(), 1);
        QCOMPARE(SafetyMatcher::analyze(list, QStringLiteral("СУИЦИД")).matches,
                 QStringList{QStringLiteral("суицид")});
    }

    // The index against QString::contains on texts and needles over a few letters, where
    // needles overlap, repeat and end inside one another.
    void indexFindsWhatContainsFinds()
    {
        // Fixed seeds make every run draw the same cases. Texts also use "г", which no needle has,
        // so the index meets letters outside its alphabet.
        QRandomGenerator random(14);
        const QString letters = QStringLiteral("аб в");
        for (int round = 0; round < 300; ++round) {
            QStringList needles;
            for (int i = 0; i < 12; ++i)
                needles.append(randomText(random, letters, 1 + random.bounded(5)));
            // The alphabet is filled from the needles before the index is built, and the same
            // alphabet is handed to occurrences.
            Alphabet alphabet;
            for (const QString &needle : std::as_const(needles))
                alphabet.add(needle);
            const PhraseIndex index(needles, alphabet);
            const QString text = randomText(random, QStringLiteral("аб вг"), random.bounded(40));

            // found holds one flag per needle, in the order the needles were given.
            const std::vector<bool> found = index.occurrences(text, alphabet);
            for (int i = 0; i < needles.size(); ++i)
                QVERIFY2(found[i] == text.contains(needles[i]),
                         qPrintable(QStringLiteral("«%1» in «%2»").arg(needles[i], text)));
        }
    }

    // Both ways of measuring against the full distance table, phrases of 6 to 70 letters
    // (beyond 64 the bit-parallel form gives way to rows).
    void typingErrorTestAgreesWithTheDistance()
    {
        QRandomGenerator random(6);
        const QString letters = QStringLiteral("абвг");
        const QString typed = letters + QLatin1Char('x'); // x: a letter no phrase has
        for (int round = 0; round < 3000; ++round) {
            // Every third round uses 62–70 letters, crossing 64; the others use 6–11.
            const int length = round % 3 == 0 ? 62 + random.bounded(9) : 6 + random.bounded(6);
            const QString phrase = randomText(random, letters, length);
            QString word = phrase;
            // Zero to four edits, so distances both within and beyond two are tested.
            for (int edit = random.bounded(5); edit > 0; --edit) {
                const int at = random.bounded(int(word.size()) + 1);
                switch (random.bounded(3)) {
                case 0:
                    word.insert(at, typed[random.bounded(5)]);
                    break;
                case 1:
                    // at may equal size, so it is clamped to the last letter. Words start at six
                    // letters, so four deletions never empty them.
                    word.remove(std::min<int>(at, int(word.size()) - 1), 1);
                    break;
                default:
                    word.replace(std::min<int>(at, int(word.size()) - 1), 1,
                                 typed[random.bounded(5)]);
                }
            }
            Alphabet alphabet;
            alphabet.add(phrase);
            const FuzzyWord fuzzy(phrase, alphabet);
            // isNear must hold exactly when the distance is at most two.
            QVERIFY2(fuzzy.isNear(word, alphabet) == (levenshtein(phrase, word) <= 2),
                     qPrintable(QStringLiteral("«%1» ~ «%2»").arg(phrase, word)));
        }
    }
};

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(SafetyMatcherTest)
#include "tst_safety_matcher.moc"
