#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QTransform>
#include <QWidget>

// One picture control of the main window's scroll box (the working
// picture, the stretched picture and the loaded copy): shows its picture at
// a zoom (one screen pixel per picture pixel at 1) and reports every mouse
// move as the picture pixel under the mouse, whatever the zoom.
// While a button is held the moves keep coming from outside the control,
// unclamped, because Qt grabs the mouse for the pressed widget.
//
// A selection rectangle can be turned on (the crop window does): a drag with
// the left button then selects a rectangle of picture pixels, drawn over the
// picture, optionally in a fixed proportion.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    // The control takes the picture's size (times the zoom) whenever it has
    // at least one pixel and keeps its last size while the picture is empty.
    void setPicture(const QImage &image);

    // Turns the selection on or off; off clears it.
    void setSelectionEnabled(bool enabled);
    bool selectionEnabled() const { return m_selectionEnabled; }
    // The selected picture pixels; empty when nothing is selected.
    QRect selection() const { return m_selection; }
    // Sets the selection (from typed numbers); it is drawn, not announced.
    void setSelection(const QRect &pictureRect);
    // A fixed proportion for drags, width:height; 0:0 drags freely.
    void setSelectionAspect(int width, int height);

    // Where picture coordinates lie on the control. Every mapping between
    // the two goes through this one transform, so a zoom changes it here.
    QTransform pictureToWidget() const;

    // Screen pixels per picture pixel; 1 unless set.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // The one mapping between the picture and the control, for painting,
    // the inspector and anything drawn over the picture. A point of the
    // control lies in the picture pixel pixelAt gives (floored, so points
    // left of or above the picture give negative pixels); a picture point
    // (pixel corners at whole numbers) lies at widgetPointOf.
    static QPoint pixelAt(QPointF widgetPoint, double zoom);
    QPoint pixelAt(QPointF widgetPoint) const { return pixelAt(widgetPoint, m_zoom); }
    QPointF widgetPointOf(QPointF picturePoint) const { return picturePoint * m_zoom; }

    // The size of the picture last shown, in picture pixels.
    QSize pictureSize() const { return m_pictureSize; }

signals:
    // The picture pixel under the mouse.
    void mouseMoved(int x, int y);
    // A drag has changed the selection.
    void selectionChanged(const QRect &pictureRect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The picture pixel under a point of the control.
    QPoint picturePixelAt(const QPointF &widgetPoint) const;
    void dragTo(const QPointF &widgetPoint);
    void resizeToPicture();

    // Only the picture's key is kept, not a copy: a copy would make the next
    // write to the workspace picture duplicate all its pixels.
    qint64 m_key = 0;
    // Converted once per picture change; painting a 24-bit QImage directly
    // would convert it again on every repaint of a large picture.
    QPixmap m_pixmap;

    bool m_selectionEnabled = false;
    bool m_dragging = false;
    QPoint m_anchor;
    QRect m_selection;
    int m_aspectWidth = 0;
    int m_aspectHeight = 0;

    QSize m_pictureSize;
    double m_zoom = 1.0;
};
