#pragma once

#include <QString>

#include <optional>

class QSqlQuery;

// One row of a result read by column position, whether the statement ran through Qt SQL or
// natively (Database::readFirstRow), so a record is read from a row in one place.
class SqlRow
{
public:
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QString text(int column) const = 0;

    std::optional<QString> optionalText(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional<QString>(text(column));
    }

protected:
    SqlRow() = default;
    ~SqlRow() = default;
    SqlRow(const SqlRow &) = default;
    SqlRow &operator=(const SqlRow &) = default;
};

// The row a Qt SQL query stands on.
class QueryRow final : public SqlRow
{
public:
    explicit QueryRow(const QSqlQuery &query)
        : m_query(query)
    {}

    bool isNull(int column) const override;
    qint64 integer(int column) const override;
    QString text(int column) const override;

private:
    const QSqlQuery &m_query;
};
