#pragma once

#include <QRgb>

#include <array>
#include <cstddef>

// sRGB, linear light, CIE XYZ and CIE L*. Linear channels and XYZ run 0–100, with white at Y = 100.
namespace ColourScience {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

constexpr Vec3 multiply(const Matrix &matrix, const Vec3 &vector)
{
    Vec3 result{};
    for (std::size_t row = 0; row < 3; ++row)
        result[row]
            = matrix[row][0] * vector[0] + matrix[row][1] * vector[1] + matrix[row][2] * vector[2];
    return result;
}

// CIE D65, 2° observer: the white sRGB is defined against and the one the eye is adapted to.
inline constexpr Vec3 whitePoint{95.047, 100.0, 108.883};

Vec3 xyzFromArgb(QRgb argb);
Vec3 xyzFromLinearRgb(const Vec3 &rgb);
Vec3 linearRgbFromXyz(const Vec3 &xyz);
// Channels outside 0–100 are clamped; alpha is opaque.
QRgb argbFromLinearRgb(const Vec3 &rgb);

double lstarFromY(double y);
double yFromLstar(double lstar);

} // namespace ColourScience
