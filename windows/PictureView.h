#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QTransform>
#include <QWidget>

// One picture control of the main window's scroll box (the working
// picture, the stretched picture and the loaded copy): shows its picture at one screen pixel per picture pixel and
// reports every mouse move with the position relative to its top-left pixel.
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

    // The control takes the picture's size whenever it has at least one
    // pixel and keeps its last size while the picture is empty.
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

signals:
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
};
