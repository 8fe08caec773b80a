/*
 * Stores one hue and chroma and builds any requested tone through Hct::toArgb on demand.
 */
#include "app/colour/TonalPalette.h"

#include "app/colour/Hct.h"

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue),
      m_chroma(chroma)
{}

QColor TonalPalette::tone(double tone) const
{
    return QColor::fromRgb(Hct{m_hue, m_chroma, tone}.toArgb());
}
