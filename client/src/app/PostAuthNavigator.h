#pragma once

#include <QCoroTask>

class ScreenModel;

// Opens a signed-in teen's or parent's home: the mascot introduction the first time,
// the main shell afterwards. Every other route is removed so back cannot reach sign-in.
class PostAuthNavigator
{
public:
    PostAuthNavigator() = delete;

    // `caller` is the screen asking; nothing happens when it is gone by the time the
    // onboarding flag has been read. nullptr means no screen to wait for.
    static QCoro::Task<> open(const ScreenModel *caller);

    // The home of whoever is signed in: the administrator's and the social worker's consoles
    // replace the calling screen; teens and parents go through open(). An administrator's
    // account may carry a worker's role: the administrator's home wins.
    static QCoro::Task<> openForRole(const ScreenModel *caller);
};
