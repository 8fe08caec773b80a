/*
 * Holds the busy answer and the slot cap: twice the ideal thread count, at least 2, e.g. 8 slots
 * on 4 threads.
 */
#include "accounts/PasswordWork.h"

#include <QThread>

ApiResponse PasswordWork::busyAnswer()
{
    return ApiResponse::tooManyRequests(QStringLiteral("Сервер занят. Попробуйте через 1 с."), 1);
}

int PasswordWork::mostAtOnce()
{
    return 2 * qMax(1, QThread::idealThreadCount());
}
