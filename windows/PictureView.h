#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// One picture control of the main window's scroll box (the working
// picture, the stretched picture and the loaded copy): shows its picture at one screen pixel per picture pixel and
// reports every mouse move with the position relative to its top-left pixel.
// While a button is held the moves keep coming from outside the control,
// unclamped, because Qt grabs the mouse for the pressed widget.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);

    // The control takes the picture's size whenever it has at least one
    // pixel and keeps its last size while the picture is empty.
    void setPicture(const QImage &image);

signals:
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Only the picture's key is kept, not a copy: a copy would make the next
    // write to the workspace picture duplicate all its pixels.
    qint64 m_key = 0;
    // Converted once per picture change; painting a 24-bit QImage directly
    // would convert it again on every repaint of a large picture.
    QPixmap m_pixmap;
};
