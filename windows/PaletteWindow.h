#pragma once

#include "colortext/Palette.h"

#include <QWidget>

class QSettings;
#include <memory>
#include <vector>

class QListWidgetItem;
class MaterialPlanPanel;

namespace tesserin {
class Workspace;
class Dialogs;
struct MaterialChoice;
} // namespace tesserin
namespace Ui {
class PaletteWindow;
}

// The palette window "パレット", where the user chooses the material: one of
// the shipped palettes (the program's own and the makers' ranges of beads,
// floss and bricks) or a GIMP palette file. It shows the colors as swatches
// with their codes and names, finds them by code or name, switches entries
// on or off, corrects an entry, and saves the palette as a palette file.
// Entries of special finishes (glow, metallic, pearl, clear) are left out
// unless the box says otherwise. The entries switched on are what the main
// window's reduction and the color text then use; until a palette is picked
// ("なし") everything works as it always has. It also holds the two palette
// settings: how nearness is measured and the CSV file's encoding. Its tab
// 材料の計画 plans the picture for the material (see MaterialPlanPanel).
// Closing it only hides it.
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
    void search();            // 検索
    void chooseFinishes();    // 特別な仕上げも使う
    void switchEntry(QListWidgetItem *item); // an entry's check box
    void pickEntry();         // the entry shown for correcting
    void correctEntry();      // 直す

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
    // What the window holds beyond those options, as a project keeps it:
    // the special finishes, the entries switched off and corrected, and the
    // plan tab's fields and stock. useChoice applies it to the palette
    // picked (by useOptions first); a corrected palette that cannot be read
    // throws tesserin::Error.
    void putChoice(tesserin::MaterialChoice &choice) const;
    void useChoice(const tesserin::MaterialChoice &choice);

private:
    void showPalette();
    // The number of colors in the palette and in use, and the source.
    void showSummary();
    // The picked palette's entries that are switched on (and not left out
    // for a special finish).
    std::vector<tesserin::PaletteEntry> entriesInUse() const;
    // Gives the workspace those entries.
    void usePalette();
    // Whether the picked palette's entries may be switched and corrected:
    // the eight colors and black and white keep their own rules.
    bool editable() const;
    // Reads a palette file into the combo box's file entry and picks it.
    void usePaletteFile(const QString &path);

    std::unique_ptr<Ui::PaletteWindow> m_ui;
    tesserin::Workspace &m_ws;
    tesserin::Dialogs &m_dialogs;
    // The palette picked, with the user's corrections: what is saved.
    std::shared_ptr<const tesserin::Palette> m_picked;
    // The palette as picked, before any correction.
    std::shared_ptr<const tesserin::Palette> m_chosen;
    // Entries of m_picked the user switched off.
    std::vector<bool> m_off;
    // The list is being filled: its item changes are not the user's.
    bool m_filling = false;
    // The palette last opened from a file, the combo box's entry after the
    // shipped ones.
    std::shared_ptr<const tesserin::Palette> m_openedPalette;
    // Where a palette file was last opened or saved, for the next dialog.
    QString m_palettePath;
    // The file m_openedPalette was read from.
    QString m_openedPalettePath;
    MaterialPlanPanel *m_plan = nullptr;
};
