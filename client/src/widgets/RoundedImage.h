#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// An image cut to a rounded rectangle, optionally lifted by a soft shadow. The image covers the
// whole item (cropped, never stretched). The shadow is drawn outside the item's bounds, so it
// never changes the space a layout gives the image.
class RoundedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool shadow READ shadow WRITE setShadow NOTIFY shadowChanged)

public:
    explicit RoundedImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool shadow() const { return m_shadow; }
    void setShadow(bool shadow);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void shadowChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    void updateShadow();

    QUrl m_source;
    qreal m_radius = 0;
    bool m_shadow = false;
    QImage m_image;
    // m_image scaled to the pixels last painted; rescaling on every frame would be wasted work.
    QImage m_scaled;
    QQuickItem *m_shadowItem = nullptr;
};
