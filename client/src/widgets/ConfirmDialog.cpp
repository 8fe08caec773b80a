/*
 * Shows a confirmation dialog through the Navigator, passing the question as QML properties, and
 * maps the returned QVariant to a three-way Choice. ask() collapses that Choice to a single bool,
 * treating a declined answer and a closed dialog alike.
 */
#include "widgets/ConfirmDialog.h"

#include "app/Navigator.h"

#include <QUrl>

namespace ConfirmDialog {

QCoro::Task<Choice> choose(Question question)
{
    const QVariantMap properties{{QStringLiteral("title"), question.title},
                                 {QStringLiteral("text"), question.text},
                                 {QStringLiteral("cancelText"), question.cancelText},
                                 {QStringLiteral("confirmText"), question.confirmText},
                                 {QStringLiteral("destructive"), question.destructive}};
    const QVariant answer = co_await Navigator::instance()->showDialog(
        QUrl(QStringLiteral("qrc:/qt/qml/Tivola/src/widgets/ConfirmDialog.qml")), properties);
    // An invalid or null answer means the dialog closed without either button being pressed.
    if (!answer.isValid() || answer.isNull())
        co_return Choice::dismissed;
    // A true answer means the confirming button was chosen; any other answer means the user
    // declined.
    co_return answer.toBool() ? Choice::confirmed : Choice::declined;
}

QCoro::Task<bool> ask(Question question)
{
    const Choice choice = co_await choose(std::move(question));
    co_return choice == Choice::confirmed;
}

} // namespace ConfirmDialog
