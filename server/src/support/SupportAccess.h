#pragma once

#include "support/FaqEntry.h"

#include <optional>

struct ApiResponse;
struct User;

// The chatbot and the mentors are for teens and parents; staff answer requests elsewhere.
namespace SupportAccess {

std::optional<FaqAudience> askerOf(const User &user);
ApiResponse notForStaff();

} // namespace SupportAccess
