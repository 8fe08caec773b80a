#pragma once

// The registration a user may come back to, kept in the settings store.
class RegistrationSession
{
public:
    RegistrationSession() = delete;

    static void clear();
};
