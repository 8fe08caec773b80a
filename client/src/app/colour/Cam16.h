#pragma once

#include "app/colour/ColourScience.h"

// How a colour looks in the CAM16 model under one fixed set of viewing conditions: sRGB's D65
// white, adapting luminance 200/π · Y(L* 50)/100 ≈ 11.72 cd/m², a background at L* 50, average
// surround, no discounting of the illuminant. j is lightness, hue is in degrees.
struct Cam16
{
    double j = 0.0;
    double chroma = 0.0;
    double hue = 0.0;

    static Cam16 fromArgb(QRgb argb);

    // The XYZ of the colour with this lightness, chroma and hue; it may lie outside sRGB.
    ColourScience::Vec3 xyz() const;
};
