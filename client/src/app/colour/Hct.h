#pragma once

#include <QRgb>

// A colour as hue and chroma from CAM16 plus tone, which is CIE L*. Tone alone decides the
// contrast between two colours, so roles are picked by tone while hue and chroma carry the theme.
struct Hct
{
    double hue = 0.0;
    double chroma = 0.0;
    double tone = 0.0;

    static Hct fromArgb(QRgb argb);

    // The sRGB colour with this hue and tone. Where sRGB cannot reach the chroma at this tone,
    // chroma is reduced until the colour fits, keeping hue and tone.
    QRgb toArgb() const;
};
