#include "windows/PictureView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

PictureView::PictureView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setPicture(const QImage &image)
{
    const qint64 key = image.isNull() ? 0 : image.cacheKey();
    if (key == m_key)
        return;
    m_key = key;
    m_pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        m_pictureSize = image.size();
        resizeToPicture();
    }
    update();
}

void PictureView::setZoom(double zoom)
{
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_zoom = zoom;
    resizeToPicture();
    update();
}

void PictureView::resizeToPicture()
{
    if (m_pictureSize.isEmpty())
        return;
    // Rounded up, so the last picture pixel always has at least part of a
    // screen pixel to be pointed at.
    resize(std::max(1, static_cast<int>(std::ceil(m_pictureSize.width() * m_zoom))),
           std::max(1, static_cast<int>(std::ceil(m_pictureSize.height() * m_zoom))));
}

QPoint PictureView::pixelAt(QPointF widgetPoint, double zoom)
{
    return QPoint(static_cast<int>(std::floor(widgetPoint.x() / zoom)),
                  static_cast<int>(std::floor(widgetPoint.y() / zoom)));
}

void PictureView::paintEvent(QPaintEvent *event)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    if (m_zoom == 1.0) {
        const QRect r = event->rect() & m_pixmap.rect();
        painter.drawPixmap(r.topLeft(), m_pixmap, r);
        return;
    }
    // Only the picture pixels the exposed part touches are drawn, each as a
    // block: a large picture zoomed in is never scaled as a whole. Enlarged
    // pixels stay sharp (they are the chart's cells); a reduced photo is
    // smoothed so that it still reads as a picture.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
    const QRectF exposed = event->rect();
    const QPoint first = pixelAt(exposed.topLeft());
    const QPoint last = pixelAt(exposed.bottomRight());
    const QRect source = QRect(first, last).adjusted(-1, -1, 1, 1) & m_pixmap.rect();
    if (source.isEmpty())
        return;
    const QRectF target(widgetPointOf(source.topLeft()), widgetPointOf(source.bottomRight() + QPoint(1, 1)));
    painter.drawPixmap(target, m_pixmap, source);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = pixelAt(event->position());
    emit mouseMoved(p.x(), p.y());
}
