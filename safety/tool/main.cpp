// tivola-safety-check: screens texts, one per line of standard input (UTF-8), and prints for
// each its level ("high", "medium", "low" or "none"), a tab, and the matched phrases joined by
// " | ". With --triggers FILE it screens against that list instead of the built-in one, and
// names what in the file it had to leave out.

#include "safetyfilter/SafetyMatcher.h"
#include "safetyfilter/TriggerList.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

const QString usage = QStringLiteral(
    "Использование: tivola-safety-check [--triggers ФАЙЛ] < тексты.txt\n"
    "Проверяет тексты (по одному в строке, UTF-8) по списку фраз и печатает для каждого\n"
    "уровень (high, medium, low или none), табуляцию и совпавшие фразы через « | ».\n");

void complain(const QString &text)
{
    QTextStream(stderr) << text << Qt::endl;
}

std::optional<TriggerList> listFromArguments(const QStringList &arguments)
{
    if (arguments.size() == 1)
        return TriggerList::shipped();
    if (arguments.size() != 3 || arguments[1] != QStringLiteral("--triggers")) {
        complain(usage);
        return std::nullopt;
    }
    QFile file(arguments[2]);
    if (!file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("Не удаётся открыть список %1: %2")
                     .arg(arguments[2], file.errorString()));
        return std::nullopt;
    }
    QStringList problems;
    TriggerList list = TriggerList::fromJson(file.readAll(), &problems);
    for (const QString &problem : std::as_const(problems))
        complain(QStringLiteral("%1: %2").arg(arguments[2], problem));
    // Screening with nothing would answer "none" to every text: a broken file must not look like
    // a list that lets everything through.
    if (list.isEmpty()) {
        complain(QStringLiteral("%1: в списке нет ни одной фразы").arg(arguments[2]));
        return std::nullopt;
    }
    return list;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (application.arguments().contains(QStringLiteral("--help"))) {
        QTextStream(stdout) << usage;
        return 0;
    }
    const std::optional<TriggerList> list = listFromArguments(application.arguments());
    if (!list)
        return 2;

    QTextStream input(stdin);
    QTextStream output(stdout);
    QString line;
    while (input.readLineInto(&line)) {
        const SafetyMatchResult result = SafetyMatcher::analyze(*list, line);
        // Flushed line by line, so an operator typing texts sees each answer at once.
        output << safetyLevelName(result.level) << '\t'
               << result.matches.join(QStringLiteral(" | ")) << Qt::endl;
    }
    return 0;
}
