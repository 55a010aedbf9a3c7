#pragma once

#include <QColor>
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>

class QButtonGroup;
class QSettings;
namespace tesserin {
class Workspace;
class Dialogs;
class PictureHistory;
} // namespace tesserin
namespace Ui {
class MainWindow;
}

// The main window: the picture in its scroll box, the size display, the
// pixel inspector, the color reduction controls and the menu that reaches
// every other window. It opens at its classic size; enlarging it gives the
// room to the picture. Closing it ends the program.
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
    // The compare window, which the menu "減色の比較" shows.
    void setCompareWindow(QWidget *compareWindow) { m_compareWindow = compareWindow; }

    // Menu "画像ファイル"
    void openPicture();            // 開く
    // Opens the picture named on the command line (a file manager's "open
    // with"), read by its content, as the open command does after its
    // dialog: a bad file shows the same error box and changes nothing.
    void openPictureFile(const QString &path);
    void savePictureAs();          // 名前を付けて保存
    // A project: the opened picture's file and checksum, the picture
    // commands applied since it was opened (undone ones left out), and the
    // settings of every window that shape the next reduction and the
    // outputs. Opening one replays the commands on the picture and puts the
    // settings back; one whose picture moved or changed since, or with a
    // command this program cannot replay, says so and changes nothing.
    void openProject(); // プロジェクトを開く
    void saveProject(); // プロジェクトを保存
    void showPicturePrintWindow(); // 印刷(連続)
    void exitProgram();            // 終了
    // Menu "CSVファイル"
    void showColorTextSettings(); // CSV変換設定
    void viewColorText();         // 色テキスト確認・印刷(漢字のみ)
    void exportCsv();             // CSV書き出し
    // Menus "色作成", "パレット", "拡大縮小", "ヘルプ"
    void showOneColorBitmapWindow(); // RGB値画像作成
    void showCompareWindow();        // 減色の比較
    void showPaletteWindow();        // パレットの選択・確認
    void showStretchWindow();        // 縦横（ﾄﾞｯﾄ）の指定
    // Menu "下準備"; each window is made the first time it is asked for.
    void showCropWindow();        // 切り抜き…
    void showCellsWindow();       // セル数…
    void showAdjustmentsWindow(); // 色調補正…
    void showHelp();                 // せつめい
    // Menu "編集": the picture commands of every window, one step at a time;
    // opening a picture starts the history afresh.
    void undo(); // 元に戻す
    void redo(); // やり直し
    tesserin::PictureHistory &history() { return *m_history; }
    // Menu "表示": the zoom of the shown picture.
    void showActualSize();      // 等倍表示
    void fitToWindow(bool fit); // ウィンドウに合わせる
    void zoomIn();              // 拡大表示
    void zoomOut();             // 縮小表示
    // Screen pixels per picture pixel, as the picture is shown now.
    double zoom() const;
    // Buttons
    void convertToGray();  // モノクロ変換
    void reduceColors();   // 実行
    void restorePicture(); // 読込画像表示

    // The pixel inspector, for moves over the working picture and the
    // stretched view alike; x and y relative to the reporting control.
    void inspectPixel(int x, int y);

    // The swatch the inspector painted last, if any.
    std::optional<QColor> swatchColor() const { return m_swatch; }
    // Where the swatch lies in the client area, outline included: beside
    // the inspector, which moves right as the window widens.
    QRect swatchRect() const;

    // The choices kept from one start to the next: the reduction controls,
    // the zoom mode and where the dialogs were last.
    void saveSettings(QSettings &settings) const;
    void restoreSettings(const QSettings &settings);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the workspace's pictures in the scroll box as they are now.
    void refreshPictures();
    void paintSwatch();
    // Says which colors 実行 reduces to: the picked palette replaces the
    // 白黒 / ８色 choice while there is one.
    void showPaletteInUse();
    // Empties the inspector, so that no value of an earlier picture stays.
    void clearInspector();
    // Places the controls for the client area's size: the scroll box takes
    // every pixel beyond the classic size.
    void layOutClientArea();
    void setZoom(double zoom);
    void applyFitZoom();
    // True (after saying so) when no picture is open.
    bool refuseWithoutPicture(const QString &message);

    std::unique_ptr<Ui::MainWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    QButtonGroup *m_methodButtons = nullptr;
    QButtonGroup *m_colorsButtons = nullptr;
    tesserin::PictureHistory *m_history = nullptr;

    QWidget *m_paletteWindow = nullptr;
    QWidget *m_compareWindow = nullptr;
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
    QString m_projectPath;
    // The file the working picture was last opened from.
    QString m_sourcePath;
    // When the work on it began: its PDFs' date, kept in its project.
    QDateTime m_workDate;

    std::optional<QColor> m_swatch;

    // The client area's controls where the form puts them, for the classic
    // size; a larger window shifts them from there.
    QList<QPair<QWidget *, QRect>> m_classicGeometry;
    bool m_fitToWindow = false;
};
