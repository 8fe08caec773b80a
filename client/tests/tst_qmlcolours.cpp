/*
 * Enforces that QML outside the theme folder names no colour of its own. A line scanner splits
 * each QML line into its quoted strings and the remaining code, dropping any trailing // comment.
 * colourLiterals then flags strings that QColor accepts as a colour name or hex code, plus
 * Qt.rgba/hsla/hsva calls found in the code part. Data-driven slots prove the scanner catches each
 * form and lets non-colours through, and another checks the reported line number. The last slot
 * walks every .qml file under the client source tree, skips the theme folder, and fails with one
 * file:line entry per literal.
 */
#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The theme's own files may name colours; every other QML file takes them from the theme.
const QString themeFolder = QStringLiteral("app/theme/");

// One flagged literal: its 1-based line, and its text as matched, with the quote marks kept for
// strings or the call head such as Qt.rgba( for built colours.
struct ColourLiteral
{
    int line;
    QString text;
};

// One line of QML: the strings it quotes, and the code around them; its comment is left out.
struct LineParts
{
    // Each entry keeps its own quote marks, single or double.
    QStringList strings;
    // The text between and around the strings, joined without them, up to any // comment.
    QString code;
};

LineParts partsOf(const QString &line)
{
    static const QRegularExpression token(
        QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\"|'(?:[^'\\\\]|\\\\.)*'|//.*$"));
    LineParts parts;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : token.globalMatch(line)) {
        // Appends the gap between the previous match's end (tracked in from) and this match's
        // start.
        parts.code += line.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        // A comment ends the line: the text before it is already in code, and returning here skips
        // the tail append below.
        if (match.captured().startsWith(QLatin1String("//")))
            return parts;
        parts.strings.append(match.captured());
    }
    // With no comment, the text after the last string also counts as code; with no matches at all
    // this is the whole line.
    parts.code += line.mid(from);
    return parts;
}

// The colour literals of QML source, with their lines: a string that reads as a colour
// ("#E07A5F", "white") and a colour built from numbers (Qt.rgba, Qt.hsla, Qt.hsva).
// "transparent" is the absence of a fill rather than a choice of colour, so it passes.
QList<ColourLiteral> colourLiterals(const QString &source)
{
    // Matches only the call head up to the parenthesis, so the arguments do not matter and
    // Qt.rgba(Theme.primary.r, …) is flagged too; \b keeps MyQt.rgba( from matching.
    static const QRegularExpression builtColour(QStringLiteral("\\bQt\\.(rgba|hsla|hsva)\\s*\\("));

    QList<ColourLiteral> found;
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNumber = int(i) + 1;
        const LineParts parts = partsOf(lines[i]);
        for (const QString &quoted : parts.strings) {
            // The quotes are stripped only for the QColor check; the recorded text keeps them.
            const QString text = quoted.mid(1, quoted.size() - 2);
            // isValidColorName accepts hex forms such as #fff or #80E07A5F and named colours
            // case-insensitively, so "Black" is flagged while "check" is not; "transparent" is
            // also a valid name, hence the explicit exclusion.
            if (QColor::isValidColorName(text)
                && text.compare(QLatin1String("transparent"), Qt::CaseInsensitive) != 0)
                found.append({lineNumber, quoted});
        }
        // Searched only in the code part, so a Qt.rgba inside a string or a comment is never
        // reported; each call on a line yields its own entry.
        for (const QRegularExpressionMatch &match : builtColour.globalMatch(parts.code))
            found.append({lineNumber, match.captured()});
    }
    return found;
}

} // namespace

class QmlColoursTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The scanner itself must be able to fail: each literal form is caught, and what is not a
    // colour choice passes.
    void scannerCatchesEveryForm_data()
    {
        // Each row feeds one QML line and lists the exact literal texts expected from it, in scan
        // order.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("six digits") << "color: \"#C44536\"" << QStringList{"\"#C44536\""};
        QTest::newRow("three digits") << "color: '#fff'" << QStringList{"'#fff'"};
        QTest::newRow("eight digits") << "color: \"#80E07A5F\"" << QStringList{"\"#80E07A5F\""};
        QTest::newRow("name") << "color: \"white\"" << QStringList{"\"white\""};
        QTest::newRow("name in capitals") << "color: \"Black\"" << QStringList{"\"Black\""};
        QTest::newRow("canvas style") << "ctx.fillStyle = \"red\"" << QStringList{"\"red\""};
        QTest::newRow("rgba") << "color: Qt.rgba(0, 0, 0, 0.5)" << QStringList{"Qt.rgba("};
        QTest::newRow("rgba of a role")
            << "color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.25)"
            << QStringList{"Qt.rgba("};
        QTest::newRow("hsla") << "color: Qt.hsla(0.1, 0.5, 0.5, 1)" << QStringList{"Qt.hsla("};
        QTest::newRow("hsva") << "color: Qt.hsva(0.1, 0.5, 0.5, 1)" << QStringList{"Qt.hsva("};
        QTest::newRow("two on a line")
            << "color: on ? \"#E07A5F\" : \"#6D6875\"" << QStringList{"\"#E07A5F\"", "\"#6D6875\""};
        QTest::newRow("after a string with slashes")
            << "source: \"qrc://logo.png\"; color: \"black\"" << QStringList{"\"black\""};

        // The rows from here on must yield nothing.
        QTest::newRow("role") << "color: Theme.alpha(Theme.primary, 0.08)" << QStringList{};
        QTest::newRow("transparent") << "color: \"transparent\"" << QStringList{};
        QTest::newRow("text") << "text: \"Тивола\"" << QStringList{};
        QTest::newRow("icon name") << "name: \"check\"" << QStringList{};
        QTest::newRow("comment") << "// was \"#E07A5F\", then Qt.rgba(1, 1, 1, 1)" << QStringList{};
        QTest::newRow("comment after code")
            << "color: Theme.warning // not \"#F4A261\"" << QStringList{};
    }

    // Compares only the texts, in scan order; line numbers are checked by scannerNamesTheLine.
    void scannerCatchesEveryForm()
    {
        QFETCH(QString, line);
        QStringList texts;
        for (const ColourLiteral &literal : colourLiterals(line))
            texts.append(literal.text);
        QTEST(texts, "expected");
    }

    void scannerNamesTheLine()
    {
        const QList<ColourLiteral> found
            = colourLiterals(QStringLiteral("Rectangle {\n    radius: 4\n    color: \"#fff\"\n}"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().line, 3);
    }

    void qmlFilesTakeTheirColoursFromTheTheme()
    {
        // The macro is a string literal joined by adjacent-literal concatenation. The trailing
        // slash makes each relative path start without one, so it can be compared with
        // themeFolder.
        const QString root = QStringLiteral(TIVOLA_CLIENT_SOURCE_DIR "/");
        QStringList offences;
        int scanned = 0;
        QDirIterator files(root, {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(root.size());
            // A prefix test on the path relative to root, so only the top-level app/theme folder
            // and its subfolders are exempt.
            if (relative.startsWith(themeFolder))
                continue;
            QFile file(path);
            // A file that cannot be opened fails the test, naming its path.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++scanned;
            // The whole file is decoded as UTF-8 and scanned at once; each literal becomes one
            // offence line pointing to a Theme role.
            for (const ColourLiteral &literal : colourLiterals(QString::fromUtf8(file.readAll())))
                offences.append(QStringLiteral("%1:%2: %3 (use a Theme role)")
                                    .arg(relative)
                                    .arg(literal.line)
                                    .arg(literal.text));
        }
        // A wrong folder would find nothing and pass.
        QVERIFY2(scanned > 0, qPrintable(root));
        // All offences are reported together, one per line, rather than stopping at the first.
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(QmlColoursTest)
#include "tst_qmlcolours.moc"
