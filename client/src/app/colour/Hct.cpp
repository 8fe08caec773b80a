#include "app/colour/Hct.h"

#include "app/colour/Cam16.h"

#include <algorithm>
#include <cmath>
#include <optional>

using ColourScience::Vec3;

namespace {

// Linear channels are allowed this far past the sRGB cube: rounding error, not colour.
constexpr double gamutSlack = 1e-7;

bool insideSrgb(const Vec3 &rgb)
{
    return std::ranges::all_of(rgb, [](double channel) {
        return channel >= -gamutSlack && channel <= 100.0 + gamutSlack;
    });
}

// At a fixed hue and chroma Y rises with J, and no sRGB colour is lighter than white's J of 100,
// so halving that range finds the colour at luminance y.
Vec3 linearRgbAt(double hue, double chroma, double y)
{
    double darker = 0.0;
    double lighter = 100.0;
    for (int step = 0; step < 50; ++step) {
        const double middle = (darker + lighter) / 2.0;
        if (Cam16{middle, chroma, hue}.xyz()[1] < y)
            darker = middle;
        else
            lighter = middle;
    }
    return ColourScience::linearRgbFromXyz(Cam16{(darker + lighter) / 2.0, chroma, hue}.xyz());
}

// The colour of this hue and chroma at luminance y, when sRGB holds it.
std::optional<Vec3> srgbColourAt(double hue, double chroma, double y)
{
    const Vec3 rgb = linearRgbAt(hue, chroma, y);
    const double reachedY = ColourScience::xyzFromLinearRgb(rgb)[1];
    if (!insideSrgb(rgb) || std::abs(reachedY - y) > 1e-6 * std::max(y, 1.0))
        return std::nullopt;
    return rgb;
}

// Walks from the grey of luminance y toward rgb, stopping at the edge of the cube. Y is linear in
// the channels and the grey's channels all equal y, so every point on the way keeps luminance y.
Vec3 clippedTowardGrey(const Vec3 &rgb, double y)
{
    double reach = 1.0;
    for (double channel : rgb) {
        if (channel > 100.0)
            reach = std::min(reach, (100.0 - y) / (channel - y));
        else if (channel < 0.0)
            reach = std::min(reach, y / (y - channel));
    }
    Vec3 clipped{};
    for (std::size_t i = 0; i < 3; ++i)
        clipped[i] = y + reach * (rgb[i] - y);
    return clipped;
}

} // namespace

Hct Hct::fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, ColourScience::lstarFromY(ColourScience::xyzFromArgb(argb)[1])};
}

QRgb Hct::toArgb() const
{
    const double y = ColourScience::yFromLstar(tone);
    // Black, white and greys are exact without solving.
    if (chroma < 1e-4 || tone < 1e-4 || tone > 100.0 - 1e-4)
        return ColourScience::argbFromLinearRgb({y, y, y});

    const double wrappedHue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    if (const auto exact = srgbColourAt(wrappedHue, chroma, y))
        return ColourScience::argbFromLinearRgb(*exact);

    std::optional<Vec3> fitting = srgbColourAt(wrappedHue, 0.0, y);
    if (!fitting) {
        // Within about a tone of white CAM16's achromatic point itself lies outside sRGB and most
        // hues never enter it, so the tint is kept by clipping toward sRGB's own grey instead.
        return ColourScience::argbFromLinearRgb(
            clippedTowardGrey(linearRgbAt(wrappedHue, chroma, y), y));
    }
    double fittingChroma = 0.0;
    double overflowingChroma = chroma;
    while (overflowingChroma - fittingChroma > 1e-4) {
        const double middle = (fittingChroma + overflowingChroma) / 2.0;
        if (const auto candidate = srgbColourAt(wrappedHue, middle, y)) {
            fitting = candidate;
            fittingChroma = middle;
        } else {
            overflowingChroma = middle;
        }
    }
    return ColourScience::argbFromLinearRgb(*fitting);
}
