#pragma once

#include <stdexcept>

// A statement or transaction failed. Callers facing the network turn it into a bare 500; the
// text (the driver's message, never bound values) is for the server log and operator commands.
class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
