/*
 * Turns a MailMessage into CRLF-delimited MIME bytes. Headers come first, with non-ASCII text as
 * base64 encoded words. The body is either one base64 text part or a multipart/mixed body: the
 * text part first, then one part per attachment. Random hex from the system generator keeps the
 * Message-ID and the part boundary unique. Apart from that randomness, the helpers depend only on
 * their arguments.
 */
#include "mail/MimeMessage.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

namespace {

// An encoded word may be 75 characters long; 45 bytes of text make 60 of base64.
constexpr qsizetype bytesPerEncodedWord = 45;
// The base64 body line limit: 76 characters, then CRLF.
constexpr qsizetype base64LineLength = 76;

// Unique, not secret: Message-ID and part boundaries.
QByteArray randomHex(int words)
{
    // The buffer is sized in bytes for `words` 32-bit values and filled in place, so 4 words give
    // 16 bytes and 32 hex characters.
    QByteArray random(words * int(sizeof(quint32)), Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), words);
    return random.toHex();
}

// RFC 2047 words, split between characters, folded onto continuation lines.
QByteArray encodedWords(const QString &text)
{
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one character, so a word never splits it. A lone high
        // surrogate at the end counts as one unit.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        i += length - 1;
        // A new word starts when the next character would pass 45 bytes. With two-byte letters, 22
        // fill 44 bytes and the 23rd opens the next word.
        if (chunk.size() + character.size() > bytesPerEncodedWord) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += character;
    }
    // Empty text still yields one empty encoded word, so the header keeps a value.
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(chunk);
    QByteArrayList encoded;
    for (const QByteArray &word : words)
        encoded.append("=?UTF-8?B?" + word.toBase64() + "?=");
    // CRLF followed by a space folds each further word onto a continuation line of the same
    // header.
    return encoded.join("\r\n ");
}

QByteArray base64Lines(const QByteArray &content)
{
    const QByteArray encoded = content.toBase64();
    QByteArray lines;
    for (qsizetype at = 0; at < encoded.size(); at += base64LineLength)
        lines += encoded.mid(at, base64LineLength) + "\r\n";
    return lines;
}

QByteArray textPart(const QString &text)
{
    QString crlf = text;
    // CRLF is first collapsed to LF so the next step does not turn it into CR CR LF; then every LF
    // becomes CRLF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n"
        + base64Lines(crlf.toUtf8());
}

QByteArray attachmentPart(const MailAttachment &attachment)
{
    // The RFC 2231 name for mail programs that read it, the encoded word for those that do not.
    const QByteArray percentName = QUrl::toPercentEncoding(attachment.fileName);
    return "Content-Type: " + attachment.contentType + "; name=\""
        + encodedWords(attachment.fileName) + "\"\r\n"
        + "Content-Disposition: attachment; filename*=UTF-8''" + percentName + "\r\n"
        + "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(attachment.content);
}

QByteArray dateHeader(const QDateTime &date)
{
    return QLocale::c()
        .toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000"))
        .toLatin1();
}

} // namespace

QByteArray renderMimeMessage(const MailMessage &message, const QString &fromName,
                             const QString &fromAddress, const QDateTime &date)
{
    // Everything after the first @ becomes the Message-ID domain; an address without @ gives an
    // empty domain.
    const QByteArray domain = fromAddress.section(QLatin1Char('@'), 1).toLatin1();
    QByteArray mime = "From: " + encodedWords(fromName) + " <" + fromAddress.toLatin1() + ">\r\n"
        + "To: <" + message.to.toLatin1() + ">\r\n" + "Subject: " + encodedWords(message.subject)
        + "\r\n" + "Date: " + dateHeader(date) + "\r\n" + "Message-ID: <" + randomHex(4) + "@"
        + domain + ">\r\n" + "MIME-Version: 1.0\r\n";
    if (message.attachments.isEmpty())
        return mime + textPart(message.text);

    // '_' is outside the base64 alphabet, so no base64 body line can match the boundary.
    const QByteArray boundary = "=_tivola_" + randomHex(3);
    mime += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    mime += "--" + boundary + "\r\n" + textPart(message.text);
    for (const MailAttachment &attachment : message.attachments)
        mime += "--" + boundary + "\r\n" + attachmentPart(attachment);
    // The closing delimiter carries two trailing dashes, which end the multipart body.
    return mime + "--" + boundary + "--\r\n";
}
