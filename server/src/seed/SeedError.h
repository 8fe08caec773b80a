#pragma once

#include <QString>

#include <stdexcept>

// Seed files that cannot be read or do not make sense; the message is Russian, for the operator.
class SeedError : public std::runtime_error
{
public:
    explicit SeedError(const QString &message)
        : std::runtime_error(message.toStdString())
    {}

    QString message() const { return QString::fromStdString(what()); }
};
