#include "widgets/RoundedImage.h"

#include <QImageReader>
#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>
#include <QQmlInfo>

#include <vector>

namespace {

// The shadow of the design: black at 12 %, 6 units down, blur radius 16. A blur radius of 16
// is a Gaussian of σ ≈ 0.577·16 + 0.5 ≈ 9.7; three passes of a box filter of radius r come
// close to it (their variance is r(r + 1)), so r = 9, and together they widen the shape by 3r.
constexpr qreal shadowOpacity = 0.12;
constexpr qreal shadowOffsetY = 6;
constexpr int boxRadius = 9;
constexpr int shadowSpread = 3 * boxRadius;

// One box-filter pass along every line of an 8-bit image; the steps choose rows or columns.
void boxBlurLines(uchar *bits, int lines, int length, qsizetype lineStep, qsizetype pixelStep)
{
    constexpr int window = 2 * boxRadius + 1;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        uchar *const start = bits + l * lineStep;
        for (int i = 0; i < length; ++i)
            line[i] = start[i * pixelStep];
        int sum = 0;
        for (int i = 0; i <= boxRadius && i < length; ++i)
            sum += line[i];
        for (int i = 0; i < length; ++i) {
            start[i * pixelStep] = uchar((sum + window / 2) / window);
            if (i + boxRadius + 1 < length)
                sum += line[i + boxRadius + 1];
            if (i - boxRadius >= 0)
                sum -= line[i - boxRadius];
        }
    }
}

// The blurred alpha of a rounded rectangle, with room for the blur on every side.
QImage blurredRoundedRect(QSize shape, qreal radius)
{
    QImage alpha(shape + QSize(2 * shadowSpread, 2 * shadowSpread), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(shadowSpread, shadowSpread), shape), radius, radius);
    }
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurLines(alpha.bits(), alpha.height(), alpha.width(), alpha.bytesPerLine(), 1);
        boxBlurLines(alpha.bits(), alpha.width(), alpha.height(), 1, alpha.bytesPerLine());
    }
    return alpha;
}

// A child stacked beneath its image (negative z), so that it may reach past the image's edges
// without the image item growing.
class RoundedImageShadow final : public QQuickPaintedItem
{
public:
    explicit RoundedImageShadow(RoundedImage *image)
        : QQuickPaintedItem(image),
          m_owner(image)
    {
        setZ(-1);
        setPosition(QPointF(-shadowSpread, shadowOffsetY - shadowSpread));
    }

    void paint(QPainter *painter) override
    {
        const QSize shape = m_owner->size().toSize();
        if (shape.isEmpty())
            return;
        // Blurring is the costly part: redo it only when the shape changes.
        if (m_alpha.size() != shape + QSize(2 * shadowSpread, 2 * shadowSpread)
            || m_radius != m_owner->radius()) {
            m_radius = m_owner->radius();
            m_alpha = blurredRoundedRect(shape, m_radius);
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->setOpacity(shadowOpacity);
        painter->drawImage(boundingRect(), m_alpha);
    }

private:
    const RoundedImage *m_owner;
    QImage m_alpha;
    qreal m_radius = 0;
};

} // namespace

RoundedImage::RoundedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent),
      m_shadowItem(new RoundedImageShadow(this))
{
    updateShadow();
}

void RoundedImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    load();
    Q_EMIT sourceChanged();
}

void RoundedImage::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    updateShadow();
    update();
    Q_EMIT radiusChanged();
}

void RoundedImage::setShadow(bool shadow)
{
    if (m_shadow == shadow)
        return;
    m_shadow = shadow;
    updateShadow();
    Q_EMIT shadowChanged();
}

void RoundedImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    // Scale for the pixels actually painted: on high-density screens the painter magnifies.
    const QSize pixels = painter->deviceTransform().mapRect(boundingRect()).size().toSize();
    if (pixels.isEmpty())
        return;
    if (m_scaled.size() != pixels) {
        const QImage covering
            = m_image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QPoint centred((covering.width() - pixels.width()) / 2,
                             (covering.height() - pixels.height()) / 2);
        m_scaled = covering.copy(QRect(centred, pixels));
    }
    // Filling the rounded shape with the image as a brush keeps its edge antialiased, which a
    // clip path would not.
    QBrush brush(m_scaled);
    brush.setTransform(QTransform::fromScale(width() / pixels.width(), height() / pixels.height()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(boundingRect(), m_radius, m_radius);
}

void RoundedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        updateShadow();
}

void RoundedImage::load()
{
    m_image = {};
    m_scaled = {};
    if (!m_source.isEmpty()) {
        // A relative address is relative to the QML file that set it, as for Image.
        const QQmlContext *context = qmlContext(this);
        const QUrl url = context ? context->resolvedUrl(m_source) : m_source;
        const QString path = QQmlFile::urlToLocalFileOrQrc(url);
        if (path.isEmpty()) {
            qmlWarning(this) << "Only qrc: and file: images can be shown, not " << url.toString();
        } else {
            QImageReader reader(path);
            reader.setAutoTransform(true);
            m_image = reader.read();
            if (m_image.isNull())
                qmlWarning(this) << "Cannot load " << path << ": " << reader.errorString();
        }
    }
    updateShadow();
    update();
}

void RoundedImage::updateShadow()
{
    m_shadowItem->setVisible(m_shadow && !m_image.isNull());
    m_shadowItem->setSize(size() + QSizeF(2 * shadowSpread, 2 * shadowSpread));
    m_shadowItem->update();
}
