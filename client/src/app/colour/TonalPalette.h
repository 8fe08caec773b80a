#pragma once

#include <QColor>

// Every tone of one hue and chroma, from black at tone 0 to white at tone 100.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);

    QColor tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};
