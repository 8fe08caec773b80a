#pragma once

#include <QString>

namespace Typography {

// Russian typesetting keeps a dash on the line of the word before it: the space in front of
// " — " becomes a non-breaking one, so no line of a wrapped paragraph starts with the dash.
QString keepDashesAttached(const QString &text);

// A phone number or a short name that must not be split over two lines: its spaces become
// non-breaking ones.
QString keepTogether(const QString &text);

} // namespace Typography
