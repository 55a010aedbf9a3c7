#pragma once

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class OneColorBitmapWindow;
}

// The one-color bitmap maker "RGB値入力": three values, a swatch to preview
// them, and a 300 × 300 BMP of that color. Independent of the workspace.
class OneColorBitmapWindow : public QWidget {
    Q_OBJECT
public:
    OneColorBitmapWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~OneColorBitmapWindow() override;

    // Each time the window goes from hidden to shown: empty fields, the
    // focus in the first.
    void clearFields();
    // 色作成: reads the three values and paints the swatch.
    void makeColor();
    // ファイル保存: the last made color as a 300 × 300 BMP.
    void saveBitmap();
    // 閉じる
    void hideWindow();

    // The values the last "色作成" read (0 until then).
    int colorR() const { return m_colorR; }
    int colorG() const { return m_colorG; }
    int colorB() const { return m_colorB; }
    // The color the swatch shows, if "色作成" ever painted it.
    std::optional<QColor> swatchColor() const { return m_swatch; }

    // The swatch: 30 × 19 pixels right of the arrow.
    static QRect swatchRect() { return QRect(105, 180, 30, 19); }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::OneColorBitmapWindow> m_ui;
    tesserin::Dialogs &m_dialogs;
    int m_colorR = 0;
    int m_colorG = 0;
    int m_colorB = 0;
    std::optional<QColor> m_swatch;
};
