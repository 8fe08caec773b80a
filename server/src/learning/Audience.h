#pragma once

#include "identity/Role.h"

#include <QString>

#include <optional>

// Who a course is made for. Teens and parents each follow their own programme; staff follow none.
enum class Audience { Teen, Parent };

std::optional<Audience> audienceOf(Role role);
QString audienceName(Audience audience); // "teen" or "parent", as stored and as the CDN folder
std::optional<Audience> audienceFromName(const QString &name);
