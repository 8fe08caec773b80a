/*
 * Draws a certificate into memory as a one-page landscape A4 PDF at 150 dpi. It places the kind's
 * artwork from Qt resources, fitted and centred, writes the recipient's name in the artwork's name
 * box, and adds a line with the code and the issue date in Russian. Every size follows from the
 * fitted picture's width and height, so the layout scales with it. drawFitted shrinks text that
 * would overflow its box.
 */
#include "certificates/CertificatePdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Where the artwork leaves room for the name, as the program's preview places it: the box's
// size in fractions of the picture, its centre as an alignment from -1 (top) to +1 (bottom).
struct NameLine
{
    QString artwork;
    double alignment;
    double widthFraction;
    double heightFraction;
    QColor colour;
};

NameLine nameLineOf(CertificateKind kind)
{
    if (kind == CertificateKind::Ambassador)
        return {QStringLiteral(":/certificates/ambassador.png"), -0.18, 0.64, 0.07,
                QColor(0x1A, 0x3D, 0x6B)};
    return {QStringLiteral(":/certificates/emotional_compass.png"), -0.1, 0.62, 0.075,
            QColor(0x3A, 0x3A, 0x3A)};
}

// Horizontally always centred. Alignment -1 puts the top at the picture's top, 0 centres the box,
// and +1 puts it at the bottom. For example, the ambassador's -0.18 on a picture 1240 high gives a
// box 86.8 high whose top is (1240 - 86.8) / 2 × 0.82 ≈ 472.8.
QRectF nameBox(const NameLine &line, const QRectF &picture)
{
    const QSizeF size(picture.width() * line.widthFraction, picture.height() * line.heightFraction);
    const double top = (picture.height() - size.height()) / 2 * (1 + line.alignment);
    return QRectF(
        QPointF(picture.left() + (picture.width() - size.width()) / 2, picture.top() + top), size);
}

QFont certificateFont(double pixelSize, bool bold)
{
    QFont font;
    // The second family is tried when the first is not installed.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Rounded, and never below 1 pixel.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

// One line of text centred in the box, at the given size or smaller until it fits.
void drawFitted(QPainter &painter, const QRectF &box, const QString &text, double pixelSize,
                bool bold)
{
    QFont font = certificateFont(pixelSize, bold);
    const QFontMetricsF metrics(font);
    // The tighter of the width and height ratios, capped at 1, and qMax guards against dividing by
    // zero for empty text. For example, text 800 wide in a 400-wide box gives 0.5, so 40 px
    // becomes 20.
    const double scale = qMin(1.0,
                              qMin(box.width() / qMax(1.0, metrics.horizontalAdvance(text)),
                                   box.height() / qMax(1.0, metrics.height())));
    if (scale < 1.0)
        font.setPixelSize(qMax(1, int(pixelSize * scale)));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QByteArray renderCertificatePdf(const CertificatePrint &print)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        // This inner scope ends the painter and then the writer before pdf is returned; their
        // destruction finishes the document in the buffer.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // writer.width() and height() below are in device pixels at this resolution, about 1754 ×
        // 1240 for landscape A4.
        writer.setResolution(150);
        writer.setTitle(print.title);
        writer.setCreator(QStringLiteral("Тивола"));

        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const NameLine line = nameLineOf(print.kind);
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        const QImage artwork(line.artwork);
        // The artwork's proportions are the page's within a few pixels: fit it, centred.
        const QSizeF fitted = QSizeF(artwork.size()).scaled(page.size(), Qt::KeepAspectRatio);
        const QRectF picture(page.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                             fitted);
        painter.drawImage(
            picture,
            artwork.scaled(fitted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

        // The preview writes the name 20 px high on a picture 520 px wide.
        painter.setPen(line.colour);
        // For a picture 1754 wide, the name starts at 1754 × 20 / 520 ≈ 67.5 px and shrinks if it
        // does not fit.
        drawFitted(painter, nameBox(line, picture), print.recipientName.trimmed(),
                   picture.width() * 20 / 520, true);

        painter.setPen(QColor(0x6D, 0x68, 0x75));
        const QString details
            = QStringLiteral("Код сертификата: %1 · выдан %2")
                  .arg(print.code,
                       QLocale(QLocale::Russian)
                           .toString(print.issuedOn, QStringLiteral("d MMMM yyyy")));
        // The details box spans the middle 60% of the width, starts 72% of the way down and is 4%
        // of the height tall. Its text starts at 11/520 of the width, about 37 px at 1754.
        const QRectF detailsBox(picture.left() + picture.width() * 0.2,
                                picture.top() + picture.height() * 0.72, picture.width() * 0.6,
                                picture.height() * 0.04);
        drawFitted(painter, detailsBox, details, picture.width() * 11 / 520, false);
    }
    return pdf;
}
