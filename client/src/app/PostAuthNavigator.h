#pragma once

// Where a user lands once signed in. Every other route is removed so back cannot reach
// sign-in.
class PostAuthNavigator
{
public:
    PostAuthNavigator() = delete;

    // The home of whoever is signed in: the administrator's and the social worker's consoles
    // replace the calling screen; teens and parents see the mascot introduction the first time
    // and the main shell afterwards. An administrator's account may carry a worker's role: the
    // administrator's home wins.
    static void openForRole();
};
