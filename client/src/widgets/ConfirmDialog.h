#pragma once

#include <QCoroTask>
#include <QString>

// Asks the user a yes-or-no question in a dialog over the current screen.
namespace ConfirmDialog {

struct Question
{
    QString title;
    QString text;
    QString cancelText = QStringLiteral("Отмена");
    QString confirmText;
    bool destructive = false;
};

enum class Choice { confirmed, declined, dismissed };

// Which button the user chose, or that the dialog was closed without either (Esc).
QCoro::Task<Choice> choose(Question question);

// True only when the user chose the confirming button.
QCoro::Task<bool> ask(Question question);

} // namespace ConfirmDialog
