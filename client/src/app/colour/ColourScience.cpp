#include "app/colour/ColourScience.h"

#include <algorithm>
#include <cmath>

namespace ColourScience {

namespace {

// Built from the sRGB primaries' chromaticities scaled so that full-scale white lands exactly on
// whitePoint: the CAM16 adaptation then sees sRGB white as the adopted white.
constexpr Matrix xyzFromLinear{{
    {0.4124564391, 0.3575760776, 0.1804374833},
    {0.2126728514, 0.7151521553, 0.0721749933},
    {0.0193338956, 0.1191920259, 0.9503040785},
}};
constexpr Matrix linearFromXyz{{
    {3.2404541621, -1.5371385128, -0.4985314096},
    {-0.9692660305, 1.8760108454, 0.0415560175},
    {0.0556434310, -0.2040259135, 1.0572251882},
}};

// CIE constants for the linear segment of L* near black: (6/29)³ and (29/3)³.
constexpr double lstarEpsilon = 216.0 / 24389.0;
constexpr double lstarKappa = 24389.0 / 27.0;

double linearized(int channel)
{
    const double encoded = channel / 255.0;
    const double linear
        = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

int delinearized(double linear)
{
    const double normalized = std::clamp(linear / 100.0, 0.0, 1.0);
    const double encoded = normalized <= 0.0031308
        ? normalized * 12.92
        : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(encoded * 255.0)), 0, 255);
}

} // namespace

Vec3 xyzFromArgb(QRgb argb)
{
    return xyzFromLinearRgb(
        {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))});
}

Vec3 xyzFromLinearRgb(const Vec3 &rgb)
{
    return multiply(xyzFromLinear, rgb);
}

Vec3 linearRgbFromXyz(const Vec3 &xyz)
{
    return multiply(linearFromXyz, xyz);
}

QRgb argbFromLinearRgb(const Vec3 &rgb)
{
    return qRgb(delinearized(rgb[0]), delinearized(rgb[1]), delinearized(rgb[2]));
}

double lstarFromY(double y)
{
    const double ratio = y / 100.0;
    const double f = ratio > lstarEpsilon ? std::cbrt(ratio) : (lstarKappa * ratio + 16.0) / 116.0;
    return 116.0 * f - 16.0;
}

double yFromLstar(double lstar)
{
    const double f = (lstar + 16.0) / 116.0;
    const double cube = f * f * f;
    return 100.0 * (cube > lstarEpsilon ? cube : lstar / lstarKappa);
}

} // namespace ColourScience
