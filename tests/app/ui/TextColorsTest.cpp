// The theme's colours of text against what they are drawn on, in each appearance: what the painted views draw with
// them (the sidebar's rows, the palette's rows, the week's headers, the free-time slots) and what shows only now and
// then (a warning, an error) reads 4.5:1.
#include "app/ui/Appearance.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ThemeColor.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/support/AppearanceScope.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

// Measures the same table of pairs in each of the three appearances.
TEST(TextColors, EveryTextColourReadsOnWhatItIsDrawnOn)
{
    const test::AppearanceScope scope;
    struct Appearing {
        Appearance appearance;
        const char* name;
    };
    for (const auto& [appearance, name] : { Appearing { Appearance::system, "system" },
             Appearing { Appearance::light, "light" }, Appearing { Appearance::dark, "dark" } }) {
        // Must come before the palette is read: the colours below are all taken from that palette,
        // so a copy fetched earlier would test the previous appearance again.
        test::AppearanceScope::use(appearance);
        const QPalette palette = QApplication::palette();
        const QColor window = palette.color(QPalette::Window);
        const QColor field = palette.color(QPalette::Base);
        struct Case {
            const char* text;
            QColor color;
            QList<QColor> drawnOn;
        };
        // Each colour is paired only with the backgrounds it is meant for. A weekend tint is laid
        // over the window colour first, since the ratio needs the colour that ends up on screen.
        const Case cases[] = {
            { "secondary", Foreground::secondary(palette), { window, field } },
            { "tertiary", Foreground::tertiary(palette), { window, field } },
            { "faint", Foreground::faint(palette), { window, field } },
            { "accent", Foreground::accentText(palette), { window, field } },
            { "link", palette.color(QPalette::Link), { window, field } },
            { "on the accent", palette.color(QPalette::HighlightedText), { palette.color(QPalette::Highlight) } },
            { "warning", Theme::warningTextColor().resolve(palette), { window, field } },
            { "error", Theme::destructiveTextColor().resolve(palette),
                { window, field, palette.color(QPalette::Button) } },
            { "Saturday", Theme::saturdayTextColor().resolve(palette),
                { window, Foreground::drawnOn(Theme::saturdayTint().resolve(palette), window) } },
            { "Sunday", Theme::sundayTextColor().resolve(palette),
                { window, Foreground::drawnOn(Theme::sundayTint().resolve(palette), window) } },
        };
        for (const Case& c : cases) {
            for (const QColor& background : c.drawnOn) {
                // name() leaves out the alpha, so a translucent colour has to be blended with its
                // background before it is measured. Half-transparent black on white would
                // otherwise count as #000000, a ratio of 21, though it shows as a mid grey of
                // about 4, which fails. The message prints the unblended colour with its alpha,
                // the value to look for in the theme.
                EXPECT_GE(contrastRatio(Foreground::drawnOn(c.color, background).name(), background.name()), 4.5)
                    << name << ": " << c.text << " " << c.color.name(QColor::HexArgb).toStdString() << " on "
                    << background.name().toStdString();
            }
        }
    }
}

} // namespace
} // namespace nivlet
