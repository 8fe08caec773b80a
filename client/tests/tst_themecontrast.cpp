/*
 * Checks that the text colours the program chooses keep a minimum WCAG contrast ratio against the
 * surfaces they sit on, in every built-in and shop theme. themes() collects the themes and pairs()
 * lists which foreground is read on which background. The data function crosses the two lists into
 * one row per theme and pair. The test function rebuilds the pair from its index, derives both
 * colours from the theme, flattens translucent layers with over(), and compares the ratio with the
 * pair's minimum. Every ratio is logged, so passing margins can be seen too.
 */
#include "app/colour/ColourScience.h"
#include "app/theme/AppTheme.h"
#include "app/theme/ThemeCatalogue.h"

#include <QTest>

#include <functional>

// The colours the program picks itself must stay readable in every theme: WCAG AA, 4.5:1 for
// running text and 3:1 for large or bold text. The brand's fixed pairs (white on coral, coral
// links, labels and the selected tab on cream or white) are the one accepted exception, are
// set in bold, and are not listed here.
class ThemeContrastTest : public QObject
{
    Q_OBJECT

private:
    // One checked combination: a name for the row label, two functions that read or build a colour
    // from a theme, and the ratio it must reach.
    struct Pair
    {
        const char *name;
        std::function<QColor(const VisualTheme &)> foreground;
        std::function<QColor(const VisualTheme &)> background;
        double minimum;
    };

    // Source-over compositing, channel by channel as top·a + under·(1−a); the alpha of under is
    // ignored and the result is opaque. For example, white at alpha 0.15 over black gives 0.15 in
    // each channel.
    static QColor over(const QColor &top, const QColor &under)
    {
        const double a = top.alphaF();
        return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                                float(top.greenF() * a + under.greenF() * (1 - a)),
                                float(top.blueF() * a + under.blueF() * (1 - a)));
    }

    // Takes Y from ColourScience's XYZ and divides it by 100 to bring it to the 0–1 scale that the
    // contrast formula expects.
    static double luminance(const QColor &colour)
    {
        return ColourScience::xyzFromArgb(colour.rgb())[1] / 100.0;
    }

    // The WCAG ratio (lighter + 0.05) / (darker + 0.05), so the order of the arguments does not
    // matter and the result lies between 1 and 21. Luminances 1.0 and 0.0 give 1.05 / 0.05 = 21.
    static double contrast(const QColor &a, const QColor &b)
    {
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    // Three fixed themes, then one theme for each shop catalogue entry, looked up by its id, which
    // also names the rows.
    static QList<std::pair<QByteArray, VisualTheme>> themes()
    {
        QList<std::pair<QByteArray, VisualTheme>> all{{"default", AppTheme::theme()},
                                                      {"red", AppTheme::redTheme()},
                                                      {"dark", AppTheme::darkTheme()}};
        for (const CatalogueTheme &entry : ThemeCatalogue::shopThemes())
            all.append({entry.id, AppTheme::themeById(QString::fromLatin1(entry.id))});
        return all;
    }

    // The list is rebuilt on each call, and rows hold only an index into it, so its order must be
    // the same on every call.
    static QList<Pair> pairs()
    {
        const auto page = [](const VisualTheme &t) { return t.pageBackground; };
        const auto card = [](const VisualTheme &t) { return AppTheme::cardSurface(t); };
        // The input fill can be translucent, so it is laid over the card surface before it is
        // measured.
        const auto field
            = [](const VisualTheme &t) { return over(t.input.fill, AppTheme::cardSurface(t)); };
        const auto bar = [](const VisualTheme &t) { return t.bottomBar.background; };
        // Returns a picker for the colour at fraction at along the banner gradient: 0 is the
        // start, 1 the end and 0.5 the channel-wise midpoint. Alpha is dropped.
        const auto banner = [](double at) {
            return [at](const VisualTheme &t) {
                const QColor a = t.banner.start;
                const QColor b = t.banner.end;
                return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * at),
                                        float(a.greenF() + (b.greenF() - a.greenF()) * at),
                                        float(a.blueF() + (b.blueF() - a.blueF()) * at));
            };
        };
        // Composites the start or end stop of the welcome gradient over the page background.
        const auto welcome = [](bool start) {
            return [start](const VisualTheme &t) {
                return over(start ? t.welcome.start : t.welcome.end, t.pageBackground);
            };
        };
        // The strip is the warning colour at 15% alpha, composited over the page.
        const auto offlineStrip = [](const VisualTheme &t) {
            return over(AppTheme::withAlpha(t.warning, 0.15), t.pageBackground);
        };
        const auto smallBody = [](const VisualTheme &t) { return t.text.smallBody; };
        const auto onAccent = [](const VisualTheme &t) { return t.onAccent; };
        return {
            {"body on page", [](const VisualTheme &t) { return t.text.body; }, page, 4.5},
            {"secondary text on page", smallBody, page, 4.5},
            {"secondary text on card", smallBody, card, 4.5},
            {"field label", [](const VisualTheme &t) { return t.input.label; }, field, 4.5},
            {"field hint", [](const VisualTheme &t) { return t.input.hint; }, field, 4.5},
            {"unselected tab", [](const VisualTheme &t) { return t.bottomBar.unselected; }, bar,
             4.5},

            {"banner text at its start", onAccent, banner(0), 4.5},
            {"banner text in its middle", onAccent, banner(0.5), 4.5},
            {"banner text at its end", onAccent, banner(1), 4.5},
            {"welcome text at its start", smallBody, welcome(true), 4.5},
            {"welcome text at its end", smallBody, welcome(false), 4.5},
            {"offline strip text", [](const VisualTheme &t) { return t.text.body; }, offlineStrip,
             4.5},
        };
    }

private Q_SLOTS:
    void programmeColoursAreReadable_data()
    {
        // Rows carry only the pair's index. The test function fetches the Pair again from pairs().
        QTest::addColumn<int>("pair");
        QTest::addColumn<VisualTheme>("theme");
        const auto all = pairs();
        // Row names read "theme id: pair name", for example "dark: field hint".
        for (const auto &[name, theme] : themes()) {
            for (int i = 0; i < all.size(); ++i)
                QTest::newRow(name + ": " + all.at(i).name) << i << theme;
        }
    }

    void programmeColoursAreReadable()
    {
        QFETCH(int, pair);
        QFETCH(VisualTheme, theme);
        const Pair checked = pairs().at(pair);
        const QColor foreground = checked.foreground(theme);
        const QColor background = checked.background(theme);
        const double ratio = contrast(foreground, background);
        qInfo("%s on %s: %.2f:1", qPrintable(foreground.name()), qPrintable(background.name()),
              ratio);
        // On failure the message gives both colours as #rrggbb, the ratio to two decimals, and the
        // minimum it missed.
        QVERIFY2(ratio >= checked.minimum,
                 qPrintable(QStringLiteral("%1 on %2 is %3:1, below %4:1")
                                .arg(foreground.name(), background.name())
                                .arg(ratio, 0, 'f', 2)
                                .arg(checked.minimum)));
    }
};

QTEST_GUILESS_MAIN(ThemeContrastTest)
#include "tst_themecontrast.moc"
