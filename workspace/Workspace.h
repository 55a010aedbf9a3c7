#pragma once

#include "colortext/ColorTextGrid.h"
#include "picture/Picture.h"

#include <QObject>
#include <QString>
#include <array>

namespace tesserin {

// The program-wide state every window works on: the three pictures of the
// main window with their shown/hidden state, the opened size, the size text,
// the resize mode, the color text setting and its last conversion, and the
// viewer's counts. main.cpp builds one and hands it to every window; the
// windows follow it through the signals.
class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(QObject *parent = nullptr);

    // The working picture, the stretched view and the loaded copy.
    Picture Image1;
    Picture Image2;
    Picture Image3;

    bool image1Visible() const { return m_image1Visible; }
    bool image2Visible() const { return m_image2Visible; }

    int ImageWidth = 0;
    int ImageHeight = 0;

    const QString &SizeText() const { return m_sizeText; }

    int ResizeMode() const { return m_resizeMode; }
    // Sets the mode; resizeModeChanged() fires only on a real change, which
    // the resize window handles like the user's own choice.
    void setResizeMode(int mode);

    int ColorTextMode = 0;
    ColorTextGrid colorTextGrid;

    // The viewer's per-name counts, in the order 赤 青 黄 水色 緑 白 黒 紫.
    std::array<int, 8> ColorCounts{};
    int ColorTotal = 0;

    // Size refresh: SizeText = "w×h", shown by the size label.
    void refreshSize(int width, int height);
    // Working picture shown, stretched view hidden, ResizeMode 0.
    void showWorkingPicture();
    // Working picture hidden, stretched view shown.
    void showStretchedView();
    // Only the visibility flags (for the resize window's own "等倍").
    void setVisibility(bool image1Visible, bool image2Visible);

    // The picture ResizeMode names: the inspector's source.
    const Picture &inspectedPicture() const { return m_resizeMode == 0 ? Image1 : Image2; }

    // Tell the windows that pictures changed (call after writing Image1/2).
    void notifyPicturesChanged() { emit picturesChanged(); }

signals:
    void sizeTextChanged(const QString &text);
    void resizeModeChanged(int mode);
    void visibilityChanged();
    void picturesChanged();

private:
    QString m_sizeText;
    int m_resizeMode = 0;
    // At start both covers no area and both count as shown.
    bool m_image1Visible = true;
    bool m_image2Visible = true;
};

} // namespace tesserin
