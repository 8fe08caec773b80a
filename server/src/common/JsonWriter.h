#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

// Writes compact JSON text (UTF-8) straight into one buffer, for answers of a small fixed shape
// sent so often that building a QJsonObject and serialising it shows in the profile. Objects
// and scalars only; the caller keeps begin and end balanced.
class JsonWriter
{
public:
    JsonWriter();

    void beginObject();
    void endObject();
    void key(QLatin1StringView name); // names are the program's own: written as they are

    void value(const QString &text);
    void value(qint64 number);
    void value(bool flag);
    void null();

    QByteArray take() { return std::move(m_text); }

private:
    void separate();

    QByteArray m_text;
    bool m_afterValue = false;
};
