/*
 * Shows a picture at a zoom and turns mouse positions into picture pixels, for reporting and for
 * dragging out a selection. A new picture or zoom resizes the widget, so widget coordinates are
 * picture coordinates times the zoom, with both origins at the top left. Painting and mouse
 * handling share that mapping. A left press fixes an anchor pixel, and moves and the release then
 * recompute the rectangle from that anchor, which is stored, repainted and announced when it
 * differs from the last one.
 */
#include "windows/PictureView.h"

#include "imaging/Crop.h"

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
    // The cache key changes when the image's pixels are modified, so an unchanged picture skips
    // the pixmap conversion. A null image counts as 0, which is also the key before the first
    // picture.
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

void PictureView::setSelectionEnabled(bool enabled)
{
    m_selectionEnabled = enabled;
    // Ends a drag in progress, so later moves with the button still down leave the selection
    // alone.
    m_dragging = false;
    if (!enabled)
        m_selection = QRect();
    update();
}

void PictureView::setSelection(const QRect &pictureRect)
{
    m_selection = pictureRect;
    update();
}

void PictureView::setSelectionAspect(int width, int height)
{
    m_aspectWidth = width;
    m_aspectHeight = height;
}

QTransform PictureView::pictureToWidget() const
{
    return QTransform::fromScale(m_zoom, m_zoom);
}

QPoint PictureView::picturePixelAt(const QPointF &widgetPoint) const
{
    return pixelAt(widgetPoint);
}

void PictureView::setZoom(double zoom)
{
    // Written as a negation so that NaN is turned away along with zero and negative zooms.
    if (!(zoom > 0) || zoom == m_zoom)
        return;
    m_zoom = zoom;
    resizeToPicture();
    update();
}

void PictureView::resizeToPicture()
{
    // Before the first picture there is no size to scale; the zoom is kept and takes effect when
    // setPicture calls this.
    if (m_pictureSize.isEmpty())
        return;
    // Rounded up, so the last picture pixel always has at least part of a
    // screen pixel to be pointed at.
    resize(std::max(1, static_cast<int>(std::ceil(m_pictureSize.width() * m_zoom))),
           std::max(1, static_cast<int>(std::ceil(m_pictureSize.height() * m_zoom))));
}

QPoint PictureView::pixelAt(QPointF widgetPoint, double zoom)
{
    // A plain cast would round towards zero: at zoom 2, x = -1 gives -0.5, which must become pixel
    // -1, not 0.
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
    } else {
        // Only the picture pixels the exposed part touches are drawn, each as a
        // block: a large picture zoomed in is never scaled as a whole. Enlarged
        // pixels stay sharp (they are the chart's cells); a reduced photo is
        // smoothed so that it still reads as a picture.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
        const QRectF exposed = event->rect();
        const QPoint first = pixelAt(exposed.topLeft());
        const QPoint last = pixelAt(exposed.bottomRight());
        // One pixel of margin covers the edges. At zoom 4, an exposed span from x = 8 to 20
        // touches pixels 2 to 5, widened to 1 to 6 and drawn from 4 to 28.
        const QRect source = QRect(first, last).adjusted(-1, -1, 1, 1) & m_pixmap.rect();
        if (!source.isEmpty()) {
            // QRect's bottomRight is the last pixel inside, so one is added to reach its outer
            // corner.
            const QRectF target(widgetPointOf(source.topLeft()), widgetPointOf(source.bottomRight() + QPoint(1, 1)));
            painter.drawPixmap(target, m_pixmap, source);
        }
    }
    if (m_selectionEnabled && !m_selection.isEmpty()) {
        // Drawn round the selected pixels, black dashes over white, so it
        // shows on a light and a dark picture alike.
        const QRectF box = pictureToWidget().mapRect(QRectF(m_selection)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(box);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(box);
    }
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = pixelAt(event->position());
    emit mouseMoved(p.x(), p.y());
    if (m_dragging)
        dragTo(event->position());
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    if (!m_selectionEnabled || event->button() != Qt::LeftButton || m_pixmap.isNull())
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // Must be set before dragTo, which measures from it.
    m_anchor = picturePixelAt(event->position());
    dragTo(event->position());
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        // Takes in the release point, which may differ from the last reported move.
        dragTo(event->position());
        m_dragging = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PictureView::dragTo(const QPointF &widgetPoint)
{
    const QPoint pointer = picturePixelAt(widgetPoint);
    const tesserin::CropRect r = tesserin::dragRectangle(m_anchor.x(), m_anchor.y(), pointer.x(), pointer.y(), m_aspectWidth,
                                                         m_aspectHeight, m_pixmap.width(), m_pixmap.height());
    const QRect selection = r.width > 0 ? QRect(r.x, r.y, r.width, r.height) : QRect();
    // Moves within one picture pixel usually give the same rectangle, and then nothing is
    // repainted or emitted.
    if (selection == m_selection)
        return;
    m_selection = selection;
    update();
    emit selectionChanged(m_selection);
}
