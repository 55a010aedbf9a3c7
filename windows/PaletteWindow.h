#pragma once

#include "colortext/Palette.h"

#include <QWidget>

class QSettings;
#include <memory>

namespace tesserin {
class Workspace;
class Dialogs;
} // namespace tesserin
namespace Ui {
class PaletteWindow;
}

// The palette window "パレット": the user picks one of the shipped palettes
// or opens a GIMP palette file, sees its colors as swatches with their
// names and can save it as a palette file. The picked palette is what the
// main window's reduction and the color text then use; until one is picked
// ("なし") everything works as it always has. It also holds the two palette
// settings: how nearness is measured and the CSV file's encoding. Closing it
// only hides it.
class PaletteWindow : public QWidget {
    Q_OBJECT
public:
    PaletteWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent = nullptr);
    ~PaletteWindow() override;

    void choosePalette();     // the palette
    void openPaletteFile();   // ファイルを開く
    void savePaletteAs();     // 名前を付けて保存
    void chooseMetric();      // 色の近さ
    void chooseCsvEncoding(); // CSV の文字コード
    void closeWindow();       // 閉じる

    // The palette in use (a shipped one by its id, one from a file by the
    // file's name) and the two settings, kept from one start to the next.
    // A palette file gone since is left out without a word: the program
    // then starts with none, as it always has.
    void saveSettings(QSettings &settings) const;
    // The palette in use as the command-line tool names it (a shipped id or
    // a file's name; empty for none), the metric ("rgb", "ciede2000") and
    // the encoding ("sjis", "utf8"); and the same set back. A bad palette
    // file throws tesserin::Error and leaves the palette as it was.
    QString paletteOption() const;
    QString metricOption() const;
    QString encodingOption() const;
    void useOptions(const QString &palette, const QString &metric, const QString &encoding);
    void restoreSettings(const QSettings &settings);

private:
    void showPalette();
    // Reads a palette file into the combo box's file entry and picks it.
    void usePaletteFile(const QString &path);

    std::unique_ptr<Ui::PaletteWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    // The palette last opened from a file, the combo box's sixth entry.
    std::shared_ptr<const tesserin::Palette> m_openedPalette;
    // Where a palette file was last opened or saved, for the next dialog.
    QString m_palettePath;
    // The file m_openedPalette was read from.
    QString m_openedPalettePath;
};
