/*
 * Appends JSON tokens to one byte buffer in call order. m_afterValue records whether a value or
 * object has just ended, so the next key gets a comma first. Values never write a comma
 * themselves: each member must be written as key, then value.
 */
#include "common/JsonWriter.h"

namespace {

// Enough for a user record with long names: one allocation per answer.
constexpr qsizetype initialCapacity = 512;

void appendEscaped(QByteArray &out, const QByteArray &utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Bytes of multi-byte UTF-8 sequences are all 0x80 and above, so only real control
            // characters land here.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

JsonWriter::JsonWriter()
{
    m_text.reserve(initialCapacity);
}

void JsonWriter::beginObject()
{
    m_text += '{';
    // Cleared so the object's first key gets no comma.
    m_afterValue = false;
}

void JsonWriter::endObject()
{
    m_text += '}';
    // Set so that a key following this nested object in its parent gets a comma.
    m_afterValue = true;
}

void JsonWriter::key(QLatin1StringView name)
{
    separate();
    m_text += '"';
    m_text.append(name.data(), name.size());
    // The name is copied without escaping, so a quote or backslash in it would end up in the text
    // unchanged.
    m_text += "\":";
}

void JsonWriter::value(const QString &text)
{
    appendEscaped(m_text, text.toUtf8());
    m_afterValue = true;
}

void JsonWriter::value(qint64 number)
{
    m_text += QByteArray::number(number);
    m_afterValue = true;
}

void JsonWriter::value(bool flag)
{
    m_text += flag ? "true" : "false";
    m_afterValue = true;
}

void JsonWriter::null()
{
    m_text += "null";
    m_afterValue = true;
}

void JsonWriter::separate()
{
    if (m_afterValue)
        m_text += ',';
    m_afterValue = false;
}
