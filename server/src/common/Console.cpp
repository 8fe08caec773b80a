/*
 * Writes UTF-8 lines to stdout or stderr, flushing after each, and reads one line from standard
 * input.
 */
#include "common/Console.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void writeLine(std::FILE *stream, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void printLine(const QString &line)
{
    writeLine(stdout, line);
}

void printError(const QString &line)
{
    writeLine(stderr, line);
}

QString readStandardInputLine()
{
    std::string line;
    std::getline(std::cin, line);
    // Drops a trailing carriage return, so CRLF input reads the same as LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}
