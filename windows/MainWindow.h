#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>

class QButtonGroup;
namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class MainWindow;
}

// The main window: the picture in its scroll box, the size display, the
// pixel inspector, the color reduction controls and the menu that reaches
// every other window. Closing it ends the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The other six windows, created after this one; any may be null while
    // it does not exist.
    void setWindows(QWidget *helpWindow, QWidget *settingsWindow, QWidget *oneColorBitmapWindow, QWidget *stretchWindow, QWidget *viewer,
                    QWidget *picturePrintWindow);
    // The palette window, which the menu "パレット" shows.
    void setPaletteWindow(QWidget *paletteWindow) { m_paletteWindow = paletteWindow; }

    // Menu "画像ファイル"
    void openPicture();            // 開く
    // Opens the picture named on the command line (a file manager's "open
    // with"), read by its content, as the open command does after its
    // dialog: a bad file shows the same error box and changes nothing.
    void openPictureFile(const QString &path);
    void savePictureAs();          // 名前を付けて保存
    void showPicturePrintWindow(); // 印刷(連続)
    void exitProgram();            // 終了
    // Menu "CSVファイル"
    void showColorTextSettings(); // CSV変換設定
    void viewColorText();         // 色テキスト確認・印刷(漢字のみ)
    void exportCsv();             // CSV書き出し
    // Menus "色作成", "パレット", "拡大縮小", "ヘルプ"
    void showOneColorBitmapWindow(); // RGB値画像作成
    void showPaletteWindow();        // パレットの選択・確認
    void showStretchWindow();        // 縦横（ﾄﾞｯﾄ）の指定
    // Menu "下準備"; each window is made the first time it is asked for.
    void showCropWindow();        // 切り抜き…
    void showCellsWindow();       // セル数…
    void showAdjustmentsWindow(); // 色調補正…
    void showHelp();                 // せつめい
    // Buttons
    void convertToGray();  // モノクロ変換
    void reduceColors();   // 実行
    void restorePicture(); // 読込画像表示

    // The pixel inspector, for moves over the working picture and the
    // stretched view alike; x and y relative to the reporting control.
    void inspectPixel(int x, int y);

    // The swatch the inspector painted last, if any.
    std::optional<QColor> swatchColor() const { return m_swatch; }
    // Where the swatch lies in the client area, outline included.
    static QRect swatchRect() { return QRect(500, 139, 55, 15); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the workspace's pictures in the scroll box as they are now.
    void refreshPictures();
    void paintSwatch();

    std::unique_ptr<Ui::MainWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    QButtonGroup *m_methodButtons = nullptr;
    QButtonGroup *m_colorsButtons = nullptr;

    QWidget *m_paletteWindow = nullptr;
    QWidget *m_helpWindow = nullptr;
    QWidget *m_settingsWindow = nullptr;
    QWidget *m_oneColorBitmapWindow = nullptr;
    QWidget *m_stretchWindow = nullptr;
    QWidget *m_viewer = nullptr;
    QWidget *m_picturePrintWindow = nullptr;
    QWidget *m_cropWindow = nullptr;
    QWidget *m_cellsWindow = nullptr;
    QWidget *m_adjustmentsWindow = nullptr;

    // The dialogs keep their entry and name for the whole run.
    int m_openFilterIndex = 1;
    QString m_openPath;
    int m_saveFilterIndex = 1;
    QString m_savePath;
    QString m_csvPath;

    std::optional<QColor> m_swatch;
};
