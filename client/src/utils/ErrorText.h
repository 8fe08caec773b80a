#pragma once

#include <QString>

namespace ErrorText {

// What the exception being handled says, for a log or a message on standard error. Call it
// inside a catch block only.
QString ofCurrentException();

} // namespace ErrorText
