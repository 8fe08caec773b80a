#pragma once

#include <QString>

// This build's own version name and number, as fixed when it was built.
namespace BuildInfo {

QString versionName();
// A build number that is not a whole number counts as 0.
int buildNumber();

} // namespace BuildInfo
