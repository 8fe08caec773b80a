/*
 * Parses .eml files from an outbox folder for tests: splitHead() unfolds and decodes headers,
 * parse() splits a multipart body on its quoted boundary, and decodePart() undoes base64 in each
 * part. text(), code() and link() all read the first text/plain part. readOutbox() parses every
 * .eml file in name order, and waitForMail() polls it while the event loop runs.
 */
#include "MailFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QString decodeEncodedWords(const QString &value)
{
    // Only UTF-8 B-encoded words are decoded; the lookahead swallows whitespace between two
    // adjacent words so it never reaches the output.
    static const QRegularExpression word(
        QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=(?:\\s+(?==\\?))?"));
    QString decoded;
    qsizetype at = 0;
    QByteArray pending; // adjacent words may split one character between them
    for (const QRegularExpressionMatch &match : word.globalMatch(value)) {
        decoded += value.mid(at, match.capturedStart() - at);
        pending += QByteArray::fromBase64(match.captured(1).toLatin1());
        at = match.capturedEnd();
        // Bytes stay pending while another word follows directly, so a multi-byte character split
        // over two words is decoded only once both halves are joined.
        if (at >= value.size() || !value.mid(at).startsWith(QStringLiteral("=?"))) {
            decoded += QString::fromUtf8(pending);
            pending.clear();
        }
    }
    return decoded + value.mid(at);
}

// Headers up to the first empty line, and what follows it.
std::pair<QHash<QByteArray, QString>, QByteArray> splitHead(const QByteArray &raw)
{
    // With no blank line end is -1: left(-1) takes the whole text as head and the body is empty.
    const qsizetype end = raw.indexOf("\r\n\r\n");
    const QByteArray head = raw.left(end);
    QHash<QByteArray, QString> headers;
    QByteArray name;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        // A line starting with a space or tab continues the previous header and is appended
        // without its leading whitespace.
        if ((trimmed.startsWith(' ') || trimmed.startsWith('\t')) && !name.isEmpty()) {
            headers[name] += QString::fromLatin1(trimmed.trimmed());
            continue;
        }
        const qsizetype colon = trimmed.indexOf(':');
        name = trimmed.left(colon).trimmed().toLower();
        // insert() replaces, so a repeated header name keeps only its last value.
        headers.insert(name, QString::fromLatin1(trimmed.mid(colon + 1).trimmed()));
    }
    for (QString &value : headers)
        value = decodeEncodedWords(value);
    return {headers, end < 0 ? QByteArray() : raw.mid(end + 4)};
}

MailPart decodePart(const QByteArray &raw)
{
    const auto [headers, body] = splitHead(raw);
    // Only the exact value "base64" is decoded; any other transfer encoding passes through as raw
    // bytes.
    const bool base64 = headers.value("content-transfer-encoding") == QLatin1String("base64");
    return MailPart{headers, base64 ? QByteArray::fromBase64(body) : body};
}

} // namespace

QString MailFile::text() const
{
    for (const MailPart &part : parts) {
        if (part.headers.value("content-type").startsWith(QLatin1String("text/plain")))
            return QString::fromUtf8(part.content);
    }
    return {};
}

QString MailFile::code() const
{
    static const QRegularExpression sixDigits(QStringLiteral("\\b(\\d{6})\\b"));
    // \b excludes pieces of longer numbers: "1234567" yields nothing, "code 123456." yields
    // 123456.
    return sixDigits.match(text()).captured(1);
}

QString MailFile::link() const
{
    static const QRegularExpression address(QStringLiteral("https?://\\S+"));
    // Stops at the first whitespace, so punctuation right after the address stays in the link.
    return address.match(text()).captured(0);
}

MailFile MailFile::parse(const QByteArray &raw)
{
    MailFile mail;
    const auto [headers, body] = splitHead(raw);
    mail.headers = headers;
    static const QRegularExpression boundaryOf(QStringLiteral("boundary=\"([^\"]+)\""));
    const QString boundary = boundaryOf.match(headers.value("content-type")).captured(1);
    // Without a quoted boundary the message is a single part, parsed from the whole raw message,
    // top headers included.
    if (boundary.isEmpty()) {
        mail.parts.append(decodePart(raw));
        return mail;
    }
    const QByteArray separator = "--" + boundary.toLatin1() + "\r\n";
    qsizetype at = body.indexOf(separator);
    while (at >= 0) {
        const qsizetype start = at + separator.size();
        // A part ends at the next "--boundary", which also matches the closing "--boundary--", so
        // the last part stops there.
        qsizetype next = body.indexOf("--" + boundary.toLatin1(), start);
        if (next < 0)
            break;
        mail.parts.append(decodePart(body.mid(start, next - start)));
        // The next separator needs CRLF after the boundary, so the closing delimiter ends the
        // loop.
        at = body.indexOf(separator, next);
    }
    return mail;
}

QList<MailFile> readOutbox(const QString &directory)
{
    QList<MailFile> mails;
    const QStringList names
        = QDir(directory).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(QDir(directory).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        MailFile mail = MailFile::parse(file.readAll());
        mail.fileName = name;
        mails.append(mail);
    }
    return mails;
}

MailFile waitForMail(const QString &directory, const QString &to, int count)
{
    MailFile found;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            int seen = 0;
            for (const MailFile &mail : readOutbox(directory)) {
                // Counts matches in name order and returns the count-th; if they do not all arrive
                // within 10 s, found stays a default MailFile.
                if (mail.to() == to && ++seen == count) {
                    found = mail;
                    return true;
                }
            }
            return false;
        },
        10000));
    return found;
}
