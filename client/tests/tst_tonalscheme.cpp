/*
 * Checks the colour-appearance conversions, tonal palettes and the light colour scheme, partly
 * against fixed reference values and partly against properties that must hold. The helpers in the
 * anonymous namespace compare ARGB values to within one step per channel, format failures as hex,
 * detect colours on the sRGB boundary and measure hue distance around the circle. Table-driven
 * tests cover known colours, palette tones and scheme roles. Property tests cover a round trip
 * over an RGB grid, tone and hue fidelity across each palette, hue wraparound, raising the chroma
 * of a dull seed, and the neutral container ladder.
 */
#include "app/colour/Cam16.h"
#include "app/colour/ColourScheme.h"
#include "app/colour/Hct.h"
#include "app/colour/TonalPalette.h"

#include <QTest>

#include <cmath>

using Role = QColor ColourScheme::*;
// Role is a pointer to one QColor member of ColourScheme. Registering it lets data rows say which
// role to read, and tests read it with scheme.*role.
Q_DECLARE_METATYPE(Role)

namespace {

// One step of one 8-bit channel moves hue, chroma or tone by tenths; 0.05 leaves room only for
// the last digits of the sRGB matrix, not for a real fault.
constexpr double appearanceTolerance = 0.05;

// Allows a difference of one in each of red, green and blue to absorb rounding, and ignores alpha.
// For example, 0x6750A4 against 0x6751A3 passes.
bool withinOneUnit(QRgb actual, QRgb expected)
{
    return std::abs(qRed(actual) - qRed(expected)) <= 1
        && std::abs(qGreen(actual) - qGreen(expected)) <= 1
        && std::abs(qBlue(actual) - qBlue(expected)) <= 1;
}

// Drops the alpha byte and pads to six hex digits, so 0xFF0000FF prints as #0000ff.
QByteArray describe(QRgb actual, QRgb expected)
{
    return QByteArray("got #") + QByteArray::number(actual & 0xFFFFFF, 16).rightJustified(6, '0')
        + ", expected #" + QByteArray::number(expected & 0xFFFFFF, 16).rightJustified(6, '0');
}

// True when any channel sits at 0 or 255, meaning the colour lies on the sRGB boundary, where
// chroma may have to be given up.
bool touchesGamutEdge(QRgb colour)
{
    for (int channel : {qRed(colour), qGreen(colour), qBlue(colour)}) {
        if (channel == 0 || channel == 255)
            return true;
    }
    return false;
}

// One expected role in a scheme table: its label, the member to read and the colour it should
// have.
struct RoleValue
{
    const char *name;
    Role role;
    QRgb expected;
};

// Adds one row per role, named "seed role" and carrying the same seed each time.
void addSchemeRows(const char *seedName, QRgb seed, std::initializer_list<RoleValue> roles)
{
    for (const RoleValue &role : roles)
        QTest::addRow("%s %s", seedName, role.name) << seed << role.role << role.expected;
}

// The shortest angle between two hues. fmod keeps differences above 360 in range. For example, 350
// and 10 differ by 340, which gives min(340, 20) = 20.
double hueDistance(double a, double b)
{
    const double difference = std::fmod(std::abs(a - b), 360.0);
    return std::min(difference, 360.0 - difference);
}

} // namespace

class TonalSchemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appearanceOfKnownColours_data()
    {
        QTest::addColumn<QRgb>("argb");
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");
        QTest::addColumn<double>("j");
        QTest::addColumn<double>("tone");

        // j is checked against Cam16; hue, chroma and tone are checked against Hct.
        QTest::newRow("red") << QRgb(0xFFFF0000) << 27.408 << 113.358 << 46.445 << 53.233;
        QTest::newRow("green") << QRgb(0xFF00FF00) << 142.140 << 108.410 << 79.331 << 87.737;
        QTest::newRow("blue") << QRgb(0xFF0000FF) << 282.788 << 87.231 << 25.465 << 32.303;
        // White has a small chroma and a defined hue, and the hue is still checked. Black expects
        // zero in every column.
        QTest::newRow("white") << QRgb(0xFFFFFFFF) << 209.492 << 2.869 << 100.0 << 100.0;
        QTest::newRow("black") << QRgb(0xFF000000) << 0.0 << 0.0 << 0.0 << 0.0;
    }

    void appearanceOfKnownColours()
    {
        QFETCH(QRgb, argb);
        QFETCH(double, hue);
        QFETCH(double, chroma);
        QFETCH(double, j);
        QFETCH(double, tone);

        const Cam16 cam = Cam16::fromArgb(argb);
        const Hct hct = Hct::fromArgb(argb);
        // Hue is compared around the circle, so values on either side of 0/360 still match.
        QVERIFY2(hueDistance(hct.hue, hue) <= appearanceTolerance, QByteArray::number(hct.hue));
        QVERIFY2(std::abs(hct.chroma - chroma) <= appearanceTolerance,
                 QByteArray::number(hct.chroma));
        QVERIFY2(std::abs(cam.j - j) <= appearanceTolerance, QByteArray::number(cam.j));
        QVERIFY2(std::abs(hct.tone - tone) <= appearanceTolerance, QByteArray::number(hct.tone));
    }

    // Every sRGB colour is reachable, so solving its own hue, chroma and tone must give it back.
    void solvingReturnsEverySrgbColour()
    {
        // Steps of 15 give 18 values per channel, 0 and 255 included, for 5832 colours in all.
        for (int red = 0; red <= 255; red += 15) {
            for (int green = 0; green <= 255; green += 15) {
                for (int blue = 0; blue <= 255; blue += 15) {
                    const QRgb colour = qRgb(red, green, blue);
                    const QRgb solved = Hct::fromArgb(colour).toArgb();
                    QVERIFY2(withinOneUnit(solved, colour), describe(solved, colour));
                }
            }
        }
    }

    void paletteTones_data()
    {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<double>("tone");
        QTest::addColumn<QRgb>("expected");

        // At tone 40 the palette returns the seed itself, and tones 0 and 100 give black and
        // white.
        const QList<std::pair<double, QRgb>> purple{{0, 0xFF000000},
                                                    {10, 0xFF21005D},
                                                    {40, 0xFF6750A4},
                                                    {90, 0xFFEADDFF},
                                                    {100, 0xFFFFFFFF}};
        // %g names the rows, for example "purple 40".
        for (const auto &[tone, expected] : purple)
            QTest::addRow("purple %g", tone) << QRgb(0xFF6750A4) << tone << expected;

        const QList<std::pair<double, QRgb>> blue{
            {0, 0xFF000000},  {10, 0xFF00006E}, {20, 0xFF0001AC}, {30, 0xFF0000EF},
            {40, 0xFF343DFF}, {50, 0xFF5A64FF}, {60, 0xFF7C84FF}, {70, 0xFF9DA3FF},
            {80, 0xFFBEC2FF}, {90, 0xFFE0E0FF}, {95, 0xFFF1EFFF}, {100, 0xFFFFFFFF}};
        for (const auto &[tone, expected] : blue)
            QTest::addRow("blue %g", tone) << QRgb(0xFF0000FF) << tone << expected;
    }

    void paletteTones()
    {
        QFETCH(QRgb, seed);
        QFETCH(double, tone);
        QFETCH(QRgb, expected);

        const Hct source = Hct::fromArgb(seed);
        // The palette takes only the seed's hue and chroma, so tone alone picks the colour.
        const QRgb actual = TonalPalette(source.hue, source.chroma).tone(tone).rgba();
        QVERIFY2(withinOneUnit(actual, expected), describe(actual, expected));
    }

    // Tone must be exact, hue held wherever there is chroma enough to carry it, and chroma given up
    // only where the colour already sits on the edge of sRGB.
    void tonesHoldHueAndToneWithinGamut_data()
    {
        QTest::addColumn<double>("hue");
        QTest::addColumn<double>("chroma");

        // The coral rows start from a measured colour; the other rows use fixed hue and chroma.
        const Hct coral = Hct::fromArgb(0xFFE07A5F);
        QTest::newRow("coral seed") << coral.hue << coral.chroma;
        QTest::newRow("coral as primary") << coral.hue << 48.0;
        QTest::newRow("error red") << 25.0 << 84.0;
        // Chroma this high cannot be reached at most tones, so these rows exercise the branch
        // where chroma is given up.
        QTest::newRow("blue beyond gamut") << 282.0 << 130.0;
        QTest::newRow("yellow beyond gamut") << 100.0 << 120.0;
        // The chroma of 4 stays below the 20 needed for the hue check, so only tone and gamut are
        // tested here.
        QTest::newRow("neutral") << 150.0 << 4.0;
    }

    void tonesHoldHueAndToneWithinGamut()
    {
        QFETCH(double, hue);
        QFETCH(double, chroma);

        const TonalPalette palette(hue, chroma);
        // Steps of 5 up to 90 and then steps of 1, giving 29 tones and more samples near white.
        for (double tone = 0; tone <= 100; tone += tone < 90 ? 5 : 1) {
            const QRgb colour = palette.tone(tone).rgba();
            const Hct result = Hct::fromArgb(colour);
            const QByteArray where = "tone " + QByteArray::number(tone) + ": "
                + QByteArray::number(result.hue) + " / " + QByteArray::number(result.chroma) + " / "
                + QByteArray::number(result.tone);
            // The tone that comes back must be within half a unit of the tone asked for.
            QVERIFY2(std::abs(result.tone - tone) <= 0.5, where);
            // Chroma may overshoot the request by at most one unit.
            QVERIFY2(result.chroma <= chroma + 1.0, where);
            // Hue is checked only when the colour carries at least 20 chroma.
            if (result.chroma >= 20.0)
                QVERIFY2(hueDistance(result.hue, hue) <= 2.0, where);
            // Losing more than one unit of chroma is allowed only if some channel is at 0 or 255.
            if (result.chroma < chroma - 1.0)
                QVERIFY2(touchesGamutEdge(colour), where);
        }
    }

    void hueWrapsAround()
    {
        for (double tone : {10.0, 40.0, 90.0}) {
            // Hues are reduced modulo 360: 400 acts as 40 and −20 as 340. QCOMPARE requires the
            // colours to match exactly, with no tolerance.
            QCOMPARE(TonalPalette(400.0, 40.0).tone(tone), TonalPalette(40.0, 40.0).tone(tone));
            QCOMPARE(TonalPalette(-20.0, 40.0).tone(tone), TonalPalette(340.0, 40.0).tone(tone));
        }
    }

    void lightScheme_data()
    {
        QTest::addColumn<QRgb>("seed");
        QTest::addColumn<Role>("role");
        QTest::addColumn<QRgb>("expected");

        // The error roles are the generated ones: the often quoted #B3261E was picked by hand
        // and does not lie on the hue 25, chroma 84 palette.
        addSchemeRows(
            "purple", 0xFF6750A4,
            {{"primary", &ColourScheme::primary, 0xFF6750A4},
             {"onPrimary", &ColourScheme::onPrimary, 0xFFFFFFFF},
             {"primaryContainer", &ColourScheme::primaryContainer, 0xFFEADDFF},
             {"onPrimaryContainer", &ColourScheme::onPrimaryContainer, 0xFF21005D},
             {"secondary", &ColourScheme::secondary, 0xFF625B71},
             {"onSecondary", &ColourScheme::onSecondary, 0xFFFFFFFF},
             {"secondaryContainer", &ColourScheme::secondaryContainer, 0xFFE8DEF8},
             {"onSecondaryContainer", &ColourScheme::onSecondaryContainer, 0xFF1D192B},
             {"tertiary", &ColourScheme::tertiary, 0xFF7D5260},
             {"onTertiary", &ColourScheme::onTertiary, 0xFFFFFFFF},
             {"tertiaryContainer", &ColourScheme::tertiaryContainer, 0xFFFFD8E4},
             {"onTertiaryContainer", &ColourScheme::onTertiaryContainer, 0xFF31111D},
             {"error", &ColourScheme::error, 0xFFBA1A1A},
             {"onError", &ColourScheme::onError, 0xFFFFFFFF},
             {"errorContainer", &ColourScheme::errorContainer, 0xFFFFDAD6},
             {"onErrorContainer", &ColourScheme::onErrorContainer, 0xFF410002},
             {"background", &ColourScheme::background, 0xFFFFFBFE},
             {"onBackground", &ColourScheme::onBackground, 0xFF1C1B1F},
             {"surface", &ColourScheme::surface, 0xFFFFFBFE},
             {"onSurface", &ColourScheme::onSurface, 0xFF1C1B1F},
             {"surfaceVariant", &ColourScheme::surfaceVariant, 0xFFE7E0EC},
             {"onSurfaceVariant", &ColourScheme::onSurfaceVariant, 0xFF49454F},
             {"outline", &ColourScheme::outline, 0xFF79747E},
             {"outlineVariant", &ColourScheme::outlineVariant, 0xFFCAC4D0},
             {"inverseSurface", &ColourScheme::inverseSurface, 0xFF313033},
             {"inverseOnSurface", &ColourScheme::inverseOnSurface, 0xFFF4EFF4},
             {"inversePrimary", &ColourScheme::inversePrimary, 0xFFD0BCFF},
             {"surfaceContainerLowest", &ColourScheme::surfaceContainerLowest, 0xFFFFFFFF},
             {"shadow", &ColourScheme::shadow, 0xFF000000},
             {"scrim", &ColourScheme::scrim, 0xFF000000}});

        // A seed far outside the primary's chroma floor; its surface sits in the last tone before
        // white, where hue cannot be held exactly.
        addSchemeRows("blue", 0xFF0000FF,
                      {{"primary", &ColourScheme::primary, 0xFF343DFF},
                       {"primaryContainer", &ColourScheme::primaryContainer, 0xFFE0E0FF},
                       {"onPrimaryContainer", &ColourScheme::onPrimaryContainer, 0xFF00006E},
                       {"secondary", &ColourScheme::secondary, 0xFF5C5D72},
                       {"secondaryContainer", &ColourScheme::secondaryContainer, 0xFFE1E0F9},
                       {"onSecondaryContainer", &ColourScheme::onSecondaryContainer, 0xFF191A2C},
                       {"tertiary", &ColourScheme::tertiary, 0xFF78536B},
                       {"tertiaryContainer", &ColourScheme::tertiaryContainer, 0xFFFFD8EE},
                       {"onTertiaryContainer", &ColourScheme::onTertiaryContainer, 0xFF2E1126},
                       {"surface", &ColourScheme::surface, 0xFFFEFBFF},
                       {"onSurface", &ColourScheme::onSurface, 0xFF1B1B1F},
                       {"surfaceVariant", &ColourScheme::surfaceVariant, 0xFFE4E1EC},
                       {"onSurfaceVariant", &ColourScheme::onSurfaceVariant, 0xFF46464F},
                       {"outline", &ColourScheme::outline, 0xFF777680},
                       {"inverseSurface", &ColourScheme::inverseSurface, 0xFF303034},
                       {"inversePrimary", &ColourScheme::inversePrimary, 0xFFBEC2FF}});
    }

    void lightScheme()
    {
        QFETCH(QRgb, seed);
        QFETCH(Role, role);
        QFETCH(QRgb, expected);

        // The scheme is built from the seed as a QColor, and the role under test is read through
        // the member pointer.
        const ColourScheme scheme = ColourScheme::light(QColor::fromRgb(seed));
        const QRgb actual = (scheme.*role).rgba();
        QVERIFY2(withinOneUnit(actual, expected), describe(actual, expected));
    }

    // A dull seed would otherwise give a washed-out primary.
    void dullSeedStillGetsVividPrimary()
    {
        const QRgb mauve = 0xFF8A6B75;
        const Hct seed = Hct::fromArgb(mauve);
        // A precondition: the test means something only if the seed really is low in chroma.
        QVERIFY(seed.chroma < 20.0);

        const Hct primary
            = Hct::fromArgb(ColourScheme::light(QColor::fromRgb(mauve)).primary.rgba());
        // The primary is raised to about 48 chroma while keeping the seed's hue and sitting at
        // tone 40.
        QVERIFY2(std::abs(primary.chroma - 48.0) <= 1.0, QByteArray::number(primary.chroma));
        QVERIFY2(hueDistance(primary.hue, seed.hue) <= 2.0, QByteArray::number(primary.hue));
        QVERIFY2(std::abs(primary.tone - 40.0) <= 0.5, QByteArray::number(primary.tone));
    }

    // The container ladder has no published values for this scheme; what matters is that each
    // step is a near-neutral at its own tone.
    void surfaceContainersAreNeutralSteps_data()
    {
        QTest::addColumn<Role>("role");
        QTest::addColumn<double>("tone");

        // The ladder steps down in tone: 100, 96, 94, 92, 90.
        QTest::newRow("lowest") << &ColourScheme::surfaceContainerLowest << 100.0;
        QTest::newRow("low") << &ColourScheme::surfaceContainerLow << 96.0;
        QTest::newRow("container") << &ColourScheme::surfaceContainer << 94.0;
        QTest::newRow("high") << &ColourScheme::surfaceContainerHigh << 92.0;
        QTest::newRow("highest") << &ColourScheme::surfaceContainerHighest << 90.0;
    }

    void surfaceContainersAreNeutralSteps()
    {
        QFETCH(Role, role);
        QFETCH(double, tone);

        // A coral seed, so that a neutral ladder shows the seed's chroma is not carried into the
        // containers.
        const ColourScheme scheme = ColourScheme::light(QColor::fromRgb(0xFFE07A5F));
        const Hct actual = Hct::fromArgb((scheme.*role).rgba());
        QVERIFY2(std::abs(actual.tone - tone) <= 0.5, QByteArray::number(actual.tone));
        // Chroma up to 5 still counts as near-neutral.
        QVERIFY2(actual.chroma <= 5.0, QByteArray::number(actual.chroma));
    }
};

QTEST_GUILESS_MAIN(TonalSchemeTest)
#include "tst_tonalscheme.moc"
