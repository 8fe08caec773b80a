#pragma once

#include <QString>

namespace Typography {

// Russian typesetting keeps a dash on the line of the word before it: the space in front of
// " — " becomes a non-breaking one, so no line of a wrapped paragraph starts with the dash.
QString keepDashesAttached(const QString &text);

} // namespace Typography
