/*
 * Converts an sRGB colour to CAM16 lightness, chroma and hue, and converts those back to XYZ,
 * under one fixed set of viewing conditions. The conditions are computed once, on first use, and
 * shared by both directions. fromArgb goes from XYZ to cone responses, then to adapted and
 * compressed responses, then to opponent signals, lightness and chroma; xyz runs the same steps in
 * reverse. Both directions leave out the same constant offsets.
 */
#include "app/colour/Cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using ColourScience::Matrix;
using ColourScience::multiply;
using ColourScience::Vec3;

namespace {

// CAT16 cone responses.
constexpr Matrix coneFromXyz{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};
// The inverse of coneFromXyz, which xyz() uses to return from cone responses.
constexpr Matrix xyzFromCone{{
    {1.8620678551, -1.0112546305, 0.1491867754},
    {0.3875265432, 0.6214474419, -0.0089739852},
    {-0.0158414988, -0.0341229380, 1.0499644369},
}};

// Average surround.
constexpr double surroundFactor = 1.0; // F
// c also serves as the exponent that links the achromatic signal to J.
constexpr double surroundExponent = 0.69; // c
constexpr double chromaticInduction = 1.0; // Nc

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The published model adds 0.1 to every compressed response and subtracts 0.305 from the
// achromatic sum; both cancel exactly in J, C and h, so they are left out here and below.
double compressed(double adapted, double luminanceFactor)
{
    // abs and copysign make a negative adapted response compress symmetrically: the output keeps
    // the input's sign, and its magnitude stays below 400.
    const double power = std::pow(luminanceFactor * std::abs(adapted) / 100.0, 0.42);
    return std::copysign(400.0 * power / (power + 27.13), adapted);
}

double decompressed(double response, double luminanceFactor)
{
    const double magnitude = std::abs(response);
    // Inverts compressed. A magnitude above 400 would make the ratio negative, so the ratio is
    // clamped to zero before the fractional power.
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return std::copysign(100.0 / luminanceFactor * std::pow(base, 1.0 / 0.42), response);
}

double eccentricity(double hueRadians)
{
    // The hue-dependent eccentricity factor, which ranges from 0.7 to 1.2 as the cosine runs from
    // −1 to 1.
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

struct ViewingConditions
{
    double backgroundRatio; // n
    double z;
    double inductionFactor; // Nbb = Ncb
    double luminanceFactor; // FL
    double whiteAchromatic; // Aw
    Vec3 degreeOfAdaptation; // per cone: D·Yw/RGBw + 1 − D
    double chromaFactor; // (1.64 − 0.29^n)^0.73

    // Derives every model constant from the fixed conditions. Only conditions() calls it, so it
    // runs once.
    static ViewingConditions standard()
    {
        const double backgroundY = ColourScience::yFromLstar(50.0);
        // With Y(L* 50) ≈ 18.42, this gives 63.66 × 0.1842 ≈ 11.72 cd/m².
        const double adaptingLuminance = 200.0 / std::numbers::pi * backgroundY / 100.0;
        const Vec3 &white = ColourScience::whitePoint;

        ViewingConditions conditions{};
        conditions.backgroundRatio = backgroundY / white[1];
        conditions.z = 1.48 + std::sqrt(conditions.backgroundRatio);
        conditions.inductionFactor = 0.725 / std::pow(conditions.backgroundRatio, 0.2);
        conditions.chromaFactor = std::pow(1.64 - std::pow(0.29, conditions.backgroundRatio), 0.73);

        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        conditions.luminanceFactor = k4 * adaptingLuminance
            + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * adaptingLuminance);

        // Degree of adaptation D, clamped to [0, 1]. With F = 1 and La ≈ 11.72 it comes to about
        // 0.85.
        const double degree = std::clamp(
            surroundFactor * (1.0 - 1.0 / 3.6 * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0,
            1.0);
        const Vec3 whiteCones = multiply(coneFromXyz, white);
        Vec3 whiteResponses{};
        for (std::size_t i = 0; i < 3; ++i) {
            // When D is 1, each cone's gain scales it so that the white point maps to equal
            // responses.
            conditions.degreeOfAdaptation[i] = degree * white[1] / whiteCones[i] + 1.0 - degree;
            whiteResponses[i] = compressed(conditions.degreeOfAdaptation[i] * whiteCones[i],
                                           conditions.luminanceFactor);
        }
        // Aw is the achromatic signal of white, and J is measured against it.
        conditions.whiteAchromatic
            = (2.0 * whiteResponses[0] + whiteResponses[1] + 0.05 * whiteResponses[2])
            * conditions.inductionFactor;
        return conditions;
    }
};

const ViewingConditions &conditions()
{
    // Function-local static, computed once and shared by fromArgb and xyz.
    static const ViewingConditions standard = ViewingConditions::standard();
    return standard;
}

} // namespace

Cam16 Cam16::fromArgb(QRgb argb)
{
    const ViewingConditions &vc = conditions();
    const Vec3 cones = multiply(coneFromXyz, ColourScience::xyzFromArgb(argb));
    Vec3 responses{};
    for (std::size_t i = 0; i < 3; ++i)
        responses[i] = compressed(vc.degreeOfAdaptation[i] * cones[i], vc.luminanceFactor);
    const auto [r, g, b] = responses;

    const double redness = (11.0 * r - 12.0 * g + b) / 11.0;
    const double yellowness = (r + g - 2.0 * b) / 9.0;
    const double hueRadians = std::atan2(yellowness, redness);
    // atan2 returns −180° to 180°. Adding 360 and taking fmod maps that range to [0, 360), so −90°
    // becomes 270°.
    const double hue = std::fmod(degrees(hueRadians) + 360.0, 360.0);

    const double achromatic = (2.0 * r + g + 0.05 * b) * vc.inductionFactor;
    // J = 100·(A/Aw)^(c·z); white gives A = Aw and therefore J = 100.
    const double j = 100.0 * std::pow(achromatic / vc.whiteAchromatic, surroundExponent * vc.z);

    // The 0.305 restores the offsets dropped from each response (0.1 + 0.1 + 1.05 × 0.1), because
    // in this sum, unlike in a difference, they do not cancel.
    const double t = 50000.0 / 13.0 * eccentricity(hueRadians) * chromaticInduction
        * vc.inductionFactor * std::hypot(redness, yellowness) / (r + g + 1.05 * b + 0.305);
    const double chroma = std::pow(t, 0.9) * vc.chromaFactor * std::sqrt(j / 100.0);
    return {j, chroma, hue};
}

Vec3 Cam16::xyz() const
{
    const ViewingConditions &vc = conditions();
    // Zero chroma or zero lightness gives alpha 0 and so t 0, which avoids dividing by zero for
    // black and greys.
    const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / vc.chromaFactor, 1.0 / 0.9);
    const double hueRadians = radians(hue);
    const double cosine = std::cos(hueRadians);
    const double sine = std::sin(hueRadians);

    const double achromatic
        = vc.whiteAchromatic * std::pow(j / 100.0, 1.0 / (surroundExponent * vc.z));
    const double p1
        = 50000.0 / 13.0 * eccentricity(hueRadians) * chromaticInduction * vc.inductionFactor;
    // p2 is the achromatic signal without the induction factor, that is 2r + g + 0.05b.
    const double p2 = achromatic / vc.inductionFactor;
    // Solves the chroma equation for the opponent magnitude, given that the denominator
    // r + g + 1.05·b equals p2 − (11·a + 108·b)/23.
    const double magnitude
        = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * cosine + 108.0 * t * sine);
    const double redness = magnitude * cosine;
    const double yellowness = magnitude * sine;

    // Recovers the three compressed responses from p2 and the opponent signals by solving the
    // linear equations that fromArgb uses to form them.
    const Vec3 responses{(460.0 * p2 + 451.0 * redness + 288.0 * yellowness) / 1403.0,
                         (460.0 * p2 - 891.0 * redness - 261.0 * yellowness) / 1403.0,
                         (460.0 * p2 - 220.0 * redness - 6300.0 * yellowness) / 1403.0};
    Vec3 cones{};
    for (std::size_t i = 0; i < 3; ++i)
        cones[i] = decompressed(responses[i], vc.luminanceFactor) / vc.degreeOfAdaptation[i];
    return multiply(xyzFromCone, cones);
}
