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
    if (!image.isNull() && image.width() > 0 && image.height() > 0)
        resize(image.size());
    update();
}

void PictureView::paintEvent(QPaintEvent *event)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    const QRect r = event->rect() & m_pixmap.rect();
    painter.drawPixmap(r.topLeft(), m_pixmap, r);
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    emit mouseMoved(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}
