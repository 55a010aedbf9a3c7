/*
 * Lets the user pick a palette, correct its entries and switch some off, and hands the result to
 * the workspace. The picked palette is held whole with its corrections, beside the one it started
 * from and a flag per entry for those switched off; the workspace gets just the entries in use.
 * Handlers change this state first, then pass it on with usePalette, then redraw, because the
 * summary compares the picked palette with the one the workspace holds. List rows, flags and
 * palette entries share one index, so searching hides rows and never removes them. The same state
 * can be written to settings, options or a project's choice and put back.
 */
#include "windows/PaletteWindow.h"

#include "base/Error.h"
#include "base/Messages.h"
#include "colortext/GplFile.h"
#include "windows/Command.h"
#include "windows/DitherSettingsWidget.h"
#include "windows/MaterialPlanPanel.h"
#include "windows/WindowSetup.h"
#include "workspace/ProjectFile.h"
#include "workspace/Workspace.h"
#include "ui_PaletteWindow.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSignalBlocker>

namespace {

// A function, not a constant: the translation is installed after static
// initialisation.
QString gplFilter() { return PaletteWindow::tr("GIMP パレット (*.gpl)|*.gpl|すべてのファイル (*.*)|*"); }

// The combo box's captions for the shipped palettes come from the form
// (translated there) for the program's own four, and from the palettes'
// names for the makers' ranges after them.
constexpr int kOwnPalettesInForm = 4;

// The makers' ranges' names as their palette files give them, listed here
// so that the translation files carry them.
[[maybe_unused]] constexpr const char *kMaterialNames[] = {
    QT_TRANSLATE_NOOP("PaletteWindow", "Perler ビーズ"),  QT_TRANSLATE_NOOP("PaletteWindow", "Hama ビーズ"),
    QT_TRANSLATE_NOOP("PaletteWindow", "Artkal S ビーズ"), QT_TRANSLATE_NOOP("PaletteWindow", "Artkal C ビーズ"),
    QT_TRANSLATE_NOOP("PaletteWindow", "DMC 刺繍糸"),     QT_TRANSLATE_NOOP("PaletteWindow", "LEGO ブロック"),
};

// A small icon filled with the entry's color. The black frame keeps pale colors visible on a white
// list.
QIcon swatch(tesserin::Rgb c)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(QColor(c.r, c.g, c.b));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so 27 × 15
    // covers the edge of the 28 × 16 picture.
    painter.drawRect(0, 0, 27, 15);
    return QIcon(pixmap);
}

// What the list says of an entry's special finishes.
QString finishText(std::uint8_t finishes)
{
    // An entry can have several finishes at once, one bit for each. The words follow the order of
    // the tests: glow with clear gives "蓄光・クリア".
    QStringList words;
    if (finishes & tesserin::FinishGlow)
        words << PaletteWindow::tr("蓄光");
    if (finishes & tesserin::FinishMetallic)
        words << PaletteWindow::tr("メタリック");
    if (finishes & tesserin::FinishPearl)
        words << PaletteWindow::tr("パール");
    if (finishes & tesserin::FinishClear)
        words << PaletteWindow::tr("クリア");
    return words.join(QStringLiteral("・"));
}

// The entry as the list shows it: "CODE name" when it has a code, then its
// color, then its finishes.
QString entryText(const tesserin::PaletteEntry &e)
{
    // The code is left out when it is empty or just repeats the name. Code "A1" with name "White"
    // gives "A1 White", while code and name both "A1" give "A1" once.
    const QString label = e.code.isEmpty() || e.code == e.name ? e.name : e.code + QLatin1Char(' ') + e.name;
    QString text = QStringLiteral("%1　(%2-%3-%4)").arg(label).arg(e.rgb.r).arg(e.rgb.g).arg(e.rgb.b);
    if (e.finishes != tesserin::FinishNone)
        text += QStringLiteral("　［%1］").arg(finishText(e.finishes));
    return text;
}

} // namespace

// The combo boxes and the list are connected after the makers' palettes are added, and the plan's
// tab is made before the first showPalette.
PaletteWindow::PaletteWindow(tesserin::Workspace &ws, tesserin::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::PaletteWindow>()), m_ws(ws), m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    tesserin::setUpFixedWindow(this, QSize(540, 700));
    m_ui->swatchList->setIconSize(QSize(28, 16));
    {
        const QSignalBlocker blocker(m_ui->paletteCombo);
        const QStringList shipped = tesserin::Palette::shippedIds();
        // Starts at 4 because the form already lists the first four. The order of shippedIds must
        // be kept, as an entry's place in the combo box is what finds its palette later.
        for (qsizetype i = kOwnPalettesInForm; i < shipped.size(); ++i)
            m_ui->paletteCombo->addItem(tr(tesserin::Palette::shipped(shipped[i]).name().toUtf8().constData()));
    }
    // A code is one word in a palette file; the maker's codes have no spaces.
    m_ui->codeEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), m_ui->codeEdit));
    connect(m_ui->paletteCombo, &QComboBox::currentIndexChanged, this, &PaletteWindow::choosePalette);
    connect(m_ui->openButton, &QPushButton::clicked, this, &PaletteWindow::openPaletteFile);
    connect(m_ui->saveAsButton, &QPushButton::clicked, this, &PaletteWindow::savePaletteAs);
    connect(m_ui->metricCombo, &QComboBox::currentIndexChanged, this, &PaletteWindow::chooseMetric);
    connect(m_ui->csvEncodingCombo, &QComboBox::currentIndexChanged, this, &PaletteWindow::chooseCsvEncoding);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &PaletteWindow::closeWindow);
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this, &PaletteWindow::search);
    connect(m_ui->finishesCheck, &QCheckBox::toggled, this, &PaletteWindow::chooseFinishes);
    // This signal also comes when the program sets a check mark, which is why switchEntry looks at
    // m_filling.
    connect(m_ui->swatchList, &QListWidget::itemChanged, this, &PaletteWindow::switchEntry);
    connect(m_ui->swatchList, &QListWidget::currentRowChanged, this, &PaletteWindow::pickEntry);
    connect(m_ui->applyEntryButton, &QPushButton::clicked, this, &PaletteWindow::correctEntry);
    // The dithering settings sit above the row of buttons.
    m_ui->windowLayout->insertWidget(m_ui->windowLayout->count() - 1, new DitherSettingsWidget(m_ws, this));
    // The plan of materials is the second tab: the entries' stock, packs
    // and prices, the number of colors, and what the plan uses and costs.
    m_plan = new MaterialPlanPanel(m_ws, m_dialogs, this);
    m_ui->entryTabs->addTab(m_plan, tr("材料の計画"));
    showPalette();
}

// Defined here because deleting the form needs its complete class.
PaletteWindow::~PaletteWindow() = default;

// Takes the combo box's entry as a fresh start: corrections and switched-off entries of the
// palette before are dropped, even if the same palette is picked again later.
void PaletteWindow::choosePalette()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const int index = m_ui->paletteCombo->currentIndex();
        // The combo box entries after "なし" are the shipped palettes, in order.
        const QStringList shipped = tesserin::Palette::shippedIds();
        // Entry 0 is no palette, and -1, when nothing is selected, is treated alike. Entry 3 is
        // shipped[2], and the one after the last shipped palette is the opened file.
        if (index <= 0)
            m_picked.reset();
        else if (index <= shipped.size())
            m_picked = std::make_shared<const tesserin::Palette>(tesserin::Palette::shipped(shipped[index - 1]));
        else
            m_picked = m_openedPalette;
        // Remembers the palette as it came. A later correction replaces m_picked alone, so the two
        // pointers differ exactly when something was corrected since.
        m_chosen = m_picked;
        // One flag per entry, all switched on. The other methods index this by row, so its size
        // must follow the palette's.
        m_off.assign(m_picked ? std::size_t(m_picked->size()) : 0, false);
        usePalette();
        showPalette();
    });
}

void PaletteWindow::openPaletteFile()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const auto choice = m_dialogs.openFile(this, gplFilter(), 1, m_palettePath);
        if (!choice.accepted())
            return;
        usePaletteFile(choice.path);
    });
}

// Loads a palette file and selects it in the combo box, which has one place for an opened file.
void PaletteWindow::usePaletteFile(const QString &path)
{
    // A bad file throws here and leaves the palette in use as it was.
    m_openedPalette = std::make_shared<const tesserin::Palette>(tesserin::loadGpl(path));
    m_openedPalettePath = path;
    m_palettePath = path;
    // One place for "なし" and one for each shipped palette come before it, so with 10 shipped
    // palettes the file is entry 11.
    const int fileEntry = static_cast<int>(tesserin::Palette::shippedIds().size()) + 1;
    const QString title = m_openedPalette->name().isEmpty() ? QFileInfo(path).fileName() : m_openedPalette->name();
    // A second file takes over the entry of the first instead of adding another.
    if (m_ui->paletteCombo->count() > fileEntry)
        m_ui->paletteCombo->setItemText(fileEntry, title);
    else
        m_ui->paletteCombo->addItem(title);
    // When the file's entry is already selected, setting the same index sends no signal, so the
    // new palette has to be taken up by a direct call. Otherwise the change of index calls
    // choosePalette.
    if (m_ui->paletteCombo->currentIndex() == fileEntry)
        choosePalette();
    else
        m_ui->paletteCombo->setCurrentIndex(fileEntry);
}

void PaletteWindow::savePaletteAs()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // The whole palette with the user's corrections; which entries are
        // switched on is a choice for this picture, not part of the material.
        if (!m_picked)
            return;
        const auto choice = m_dialogs.saveFile(this, gplFilter(), 1, QStringLiteral("gpl"), m_palettePath);
        if (!choice.accepted())
            return;
        tesserin::saveGpl(choice.path, *m_picked);
        // Only the dialog's starting path moves. The combo box still stands for the file that was
        // opened, and the settings name that one.
        m_palettePath = choice.path;
    });
}

// The workspace's value is set directly; the palette and the list need no redrawing for it. Entry
// 1 is CIEDE2000, and whatever else is selected counts as RGB.
void PaletteWindow::chooseMetric()
{
    m_ws.paletteMetric = m_ui->metricCombo->currentIndex() == 1 ? tesserin::ColorMetric::Ciede2000
                                                                 : tesserin::ColorMetric::Rgb;
}

void PaletteWindow::chooseCsvEncoding()
{
    m_ws.csvEncoding = m_ui->csvEncodingCombo->currentIndex() == 1 ? tesserin::TextEncoding::Utf8
                                                                    : tesserin::TextEncoding::ShiftJis;
}

void PaletteWindow::closeWindow()
{
    tesserin::runCommand(this, m_dialogs, [this] { close(); });
}

void PaletteWindow::search()
{
    const QString text = m_ui->searchEdit->text().trimmed();
    // The plan's table gets the text before the check for a palette, so the two searches do not
    // get out of step.
    m_plan->filter(text);
    if (!m_picked)
        return;
    for (int i = 0; i < m_ui->swatchList->count() && i < m_picked->size(); ++i) {
        const tesserin::PaletteEntry &e = m_picked->entry(i);
        // An empty search finds every entry; otherwise part of the code or of the name is enough,
        // in capitals or not.
        const bool found = text.isEmpty() || e.code.contains(text, Qt::CaseInsensitive)
                           || e.name.contains(text, Qt::CaseInsensitive);
        m_ui->swatchList->item(i)->setHidden(!found);
    }
}

void PaletteWindow::chooseFinishes()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        // A palette of special finishes alone keeps them: a reduction needs
        // at least one color.
        if (m_picked && entriesInUse().empty()) {
            // Without the blocker, putting the check mark back would send toggled and run this
            // method again from inside itself.
            const QSignalBlocker blocker(m_ui->finishesCheck);
            m_ui->finishesCheck->setChecked(true);
            throw tesserin::Error(tesserin::msg::paletteNoEntryInUse());
        }
        usePalette();
        showPalette();
    });
}

void PaletteWindow::switchEntry(QListWidgetItem *item)
{
    // While the program itself fills or mends the list, the flags are already right and must not
    // be read back from it.
    if (m_filling || !m_picked)
        return;
    const int row = m_ui->swatchList->row(item);
    if (row < 0 || row >= int(m_off.size()))
        return;
    // The flag is stored before the check below, because entriesInUse reads the flags and not the
    // list.
    m_off[std::size_t(row)] = item->checkState() != Qt::Checked;
    // The list is left as it is: the item is still in the middle of its
    // change. Only the check mark taken back and the summary change.
    tesserin::runCommand(this, m_dialogs, [this, row, item] {
        // A reduction needs at least one color: switching the last one off
        // is taken back.
        if (entriesInUse().empty()) {
            // Flag and check mark go back together; m_filling keeps the second change from coming
            // in here as a new one. The throw comes last, when both agree again.
            m_off[std::size_t(row)] = false;
            m_filling = true;
            item->setCheckState(Qt::Checked);
            m_filling = false;
            throw tesserin::Error(tesserin::msg::paletteNoEntryInUse());
        }
        usePalette();
        // showPalette would clear the list and so delete the very item whose change is being
        // reported.
        showSummary();
    });
}

// Fills the fields for the selected row. Text typed but not yet applied is replaced when another
// row is selected.
void PaletteWindow::pickEntry()
{
    const int row = m_ui->swatchList->currentRow();
    // After the list is cleared the current row is -1, so the fields go gray until a row is
    // selected again.
    const bool picked = m_picked && row >= 0 && row < m_picked->size() && editable();
    m_ui->entryGroup->setEnabled(picked);
    if (!picked)
        return;
    const tesserin::PaletteEntry &e = m_picked->entry(row);
    m_ui->codeEdit->setText(e.code);
    m_ui->nameEdit->setText(e.name);
    m_ui->redSpin->setValue(e.rgb.r);
    m_ui->greenSpin->setValue(e.rgb.g);
    m_ui->blueSpin->setValue(e.rgb.b);
}

// Puts the fields into the selected entry by way of a new palette, then passes it on and redraws.
void PaletteWindow::correctEntry()
{
    tesserin::runCommand(this, m_dialogs, [this] {
        const int row = m_ui->swatchList->currentRow();
        if (!m_picked || row < 0 || row >= m_picked->size() || !editable())
            return;
        // A palette is shared and constant, and the workspace may hold the same one, so the change
        // is made in a copy of the entries.
        std::vector<tesserin::PaletteEntry> entries = m_picked->entries();
        tesserin::PaletteEntry &e = entries[std::size_t(row)];
        e.rgb = tesserin::Rgb{std::uint8_t(m_ui->redSpin->value()), std::uint8_t(m_ui->greenSpin->value()),
                              std::uint8_t(m_ui->blueSpin->value())};
        e.code = m_ui->codeEdit->text().trimmed();
        // With no name and no code, a color of 255, 128, 0 is named "#FF8000": two hexadecimal
        // digits for each part, filled up with a zero.
        e.name = m_ui->nameEdit->text().trimmed();
        // An unnamed entry is called by its code, or else by its color, as
        // a palette file without a name reads.
        if (e.name.isEmpty())
            e.name = !e.code.isEmpty() ? e.code
                                       : QStringLiteral("#%1%2%3")
                                             .arg(e.rgb.r, 2, 16, QLatin1Char('0'))
                                             .arg(e.rgb.g, 2, 16, QLatin1Char('0'))
                                             .arg(e.rgb.b, 2, 16, QLatin1Char('0'))
                                             .toUpper();
        // The number and order of the entries stay the same, so the switched-off flags still fit.
        // Being a new object, the palette now counts as corrected for putChoice.
        m_picked = std::make_shared<const tesserin::Palette>(m_picked->withEntries(std::move(entries)));
        usePalette();
        showPalette();
        m_ui->swatchList->setCurrentRow(row);
    });
}

// Palettes of another rule are shown but get no check marks, no corrections and none of a
// project's stored changes.
bool PaletteWindow::editable() const
{
    return m_picked && m_picked->rule() == tesserin::PaletteRule::Nearest;
}

// The entries a reduction may use, in palette order. Callers also use an empty answer to tell that
// a change would leave no color, but no picked palette gives an empty answer too.
std::vector<tesserin::PaletteEntry> PaletteWindow::entriesInUse() const
{
    std::vector<tesserin::PaletteEntry> used;
    if (!m_picked)
        return used;
    const bool finishes = m_ui->finishesCheck->isChecked();
    for (int i = 0; i < m_picked->size(); ++i) {
        const tesserin::PaletteEntry &e = m_picked->entry(i);
        // Of 10 entries with 2 switched off and 1 other with a special finish, 7 are left when
        // finishes are not wanted, and 8 when they are.
        if (!m_off[std::size_t(i)] && (finishes || e.finishes == tesserin::FinishNone))
            used.push_back(e);
    }
    return used;
}

// Gives the workspace what the flags and the finishes check box leave of the picked palette. It
// has to run after a change of either and before the summary is shown.
void PaletteWindow::usePalette()
{
    if (!m_picked) {
        m_ws.setPalette(nullptr);
        return;
    }
    std::vector<tesserin::PaletteEntry> used = entriesInUse();
    // With every entry in use the palette is given as it is, so a palette
    // without codes or finishes works exactly as it always has. A palette
    // of special finishes alone is used whole: there is nothing else.
    if (int(used.size()) == m_picked->size() || used.empty()) {
        // The workspace then shares the same object instead of getting a copy.
        m_ws.setPalette(m_picked);
        return;
    }
    // Leaving entries out shifts the ones after them, so an index in the workspace's palette is
    // not a row of this list.
    m_ws.setPalette(std::make_shared<const tesserin::Palette>(m_picked->withEntries(std::move(used))));
}

// Rebuilds the list from the picked palette and its flags. It does not change the workspace, so
// usePalette belongs before it.
void PaletteWindow::showPalette()
{
    m_filling = true;
    // Clearing the list loses the selection, so the row is noted first and selected again at the
    // end.
    const int row = m_ui->swatchList->currentRow();
    m_ui->swatchList->clear();
    m_ui->saveAsButton->setEnabled(m_picked != nullptr);
    // The fields stay gray until a selected row fills them.
    m_ui->entryGroup->setEnabled(false);
    showSummary();
    if (!m_picked) {
        m_filling = false;
        return;
    }
    showSummary();
    const bool finishes = m_ui->finishesCheck->isChecked();
    for (int i = 0; i < m_picked->size(); ++i) {
        const tesserin::PaletteEntry &e = m_picked->entry(i);
        auto *item = new QListWidgetItem(swatch(e.rgb), entryText(e));
        if (editable()) {
            // Items without this flag show no box to tick, as for the palettes that cannot be
            // edited.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(m_off[std::size_t(i)] ? Qt::Unchecked : Qt::Checked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        // Left out for its finish: shown, but grayed like a color not in use.
        if (e.finishes != tesserin::FinishNone && !finishes)
            item->setForeground(m_ui->swatchList->palette().color(QPalette::Disabled, QPalette::Text));
        m_ui->swatchList->addItem(item);
    }
    m_filling = false;
    // New items start out visible, so the search text has to be applied again.
    search();
    // Selecting the row calls pickEntry, which fills the fields from the new palette. A shorter
    // palette may no longer have that row; then nothing is selected.
    if (row >= 0 && row < m_ui->swatchList->count())
        m_ui->swatchList->setCurrentRow(row);
}

void PaletteWindow::showSummary()
{
    // The palette in use may be a part of the picked one. Comparing sizes is enough, as the part
    // is made only by leaving entries out: 7 of 10 shows both numbers, 10 of 10 just the one.
    const auto palette = m_ws.palette();
    m_ui->sourceLabel->setVisible(m_picked && !m_picked->source().isEmpty());
    if (!m_picked) {
        m_ui->summaryLabel->setText(tr("減色は白黒・８色のまま、色の名前も８色です"));
        return;
    }
    if (palette && palette->size() == m_picked->size())
        m_ui->summaryLabel->setText(tr("%1 色").arg(m_picked->size()));
    else
        m_ui->summaryLabel->setText(tr("%1 色（使うのは %2 色）").arg(m_picked->size()).arg(palette ? palette->size() : 0));
    m_ui->sourceLabel->setText(tr("出典: %1").arg(m_picked->source()));
}

// Stores the palette by its id or its file's path, not by its index, which would shift if shipped
// palettes were added. Corrections and switched-off entries are not stored here; putChoice carries
// those.
void PaletteWindow::saveSettings(QSettings &settings) const
{
    const int index = m_ui->paletteCombo->currentIndex();
    const QStringList shipped = tesserin::Palette::shippedIds();
    QString palette;
    if (index > 0 && index <= shipped.size())
        palette = QStringLiteral("shipped:") + shipped[index - 1];
    else if (index > shipped.size() && !m_openedPalettePath.isEmpty())
        palette = QStringLiteral("file:") + m_openedPalettePath;
    // With no palette the value is empty, which has neither prefix, so restoring leaves the combo
    // box as it is.
    settings.setValue(QStringLiteral("palette/palette"), palette);
    settings.setValue(QStringLiteral("palette/metric"), m_ui->metricCombo->currentIndex());
    settings.setValue(QStringLiteral("palette/csvEncoding"), m_ui->csvEncodingCombo->currentIndex());
    settings.setValue(QStringLiteral("palette/path"), m_palettePath);
}

void PaletteWindow::restoreSettings(const QSettings &settings)
{
    // An index the combo box does not have is passed over and the present selection stays.
    const auto pick = [](QComboBox *combo, int index) {
        if (index >= 0 && index < combo->count())
            combo->setCurrentIndex(index);
    };
    pick(m_ui->metricCombo, settings.value(QStringLiteral("palette/metric"), 0).toInt());
    pick(m_ui->csvEncodingCombo, settings.value(QStringLiteral("palette/csvEncoding"), 0).toInt());
    // Set before the palette, since opening a file below replaces it with that file's path. If the
    // file fails to load, this one remains.
    m_palettePath = settings.value(QStringLiteral("palette/path")).toString();
    const QString palette = settings.value(QStringLiteral("palette/palette")).toString();
    if (palette.startsWith(QStringLiteral("shipped:"))) {
        // The 8 characters of "shipped:" are cut off. An id no longer known gives -1, and adding 1
        // turns that into entry 0, no palette.
        pick(m_ui->paletteCombo, static_cast<int>(tesserin::Palette::shippedIds().indexOf(palette.mid(8))) + 1);
    } else if (palette.startsWith(QStringLiteral("file:"))) {
        try {
            usePaletteFile(palette.mid(5));
        } catch (const std::exception &) {
            // Moved or changed since the last run: start without it.
        }
    }
}

// A shipped palette's id, an opened file's path, or empty for none: the same three forms that
// useOptions takes back.
QString PaletteWindow::paletteOption() const
{
    const int index = m_ui->paletteCombo->currentIndex();
    const QStringList shipped = tesserin::Palette::shippedIds();
    if (index > 0 && index <= shipped.size())
        return shipped[index - 1];
    if (index > shipped.size())
        return m_openedPalettePath;
    return QString();
}

QString PaletteWindow::metricOption() const
{
    return m_ui->metricCombo->currentIndex() == 1 ? QStringLiteral("ciede2000") : QStringLiteral("rgb");
}

QString PaletteWindow::encodingOption() const
{
    return m_ui->csvEncodingCombo->currentIndex() == 1 ? QStringLiteral("utf8") : QStringLiteral("sjis");
}

// Sets the combo boxes, whose signals then do the work. Text that is no shipped id is taken as a
// path; if that file cannot be loaded, the error goes to the caller, unlike in restoreSettings,
// and metric and encoding are left unchanged.
void PaletteWindow::useOptions(const QString &palette, const QString &metric, const QString &encoding)
{
    const QStringList shipped = tesserin::Palette::shippedIds();
    if (palette.isEmpty())
        m_ui->paletteCombo->setCurrentIndex(0);
    else if (shipped.contains(palette))
        m_ui->paletteCombo->setCurrentIndex(static_cast<int>(shipped.indexOf(palette)) + 1);
    else
        usePaletteFile(palette);
    m_ui->metricCombo->setCurrentIndex(metric == QStringLiteral("ciede2000") ? 1 : 0);
    m_ui->csvEncodingCombo->setCurrentIndex(encoding == QStringLiteral("utf8") ? 1 : 0);
}

void PaletteWindow::putChoice(tesserin::MaterialChoice &choice) const
{
    choice.finishes = m_ui->finishesCheck->isChecked();
    // Emptied first, so that a choice used before keeps nothing of its earlier palette.
    choice.correctedGpl.clear();
    choice.off.clear();
    if (m_picked) {
        // Compares the objects, not their colors: a correction that was changed back by hand is
        // still written out as a whole palette.
        if (m_picked != m_chosen)
            choice.correctedGpl = QString::fromUtf8(tesserin::gplBytes(*m_picked));
        for (std::size_t i = 0; i < m_off.size(); ++i)
            if (m_off[i])
                choice.off.push_back(int(i));
    }
    m_plan->putChoice(choice);
}

// Puts a stored choice onto the palette picked in the combo box, so that palette has to be picked
// first.
void PaletteWindow::useChoice(const tesserin::MaterialChoice &choice)
{
    {
        // Otherwise chooseFinishes would run now, against the flags of the state being replaced,
        // and could refuse the change.
        const QSignalBlocker blocker(m_ui->finishesCheck);
        m_ui->finishesCheck->setChecked(choice.finishes);
    }
    // Goes back to the palette without corrections, so those made before do not mix with the
    // stored ones.
    m_picked = m_chosen;
    if (m_picked && editable()) {
        if (!choice.correctedGpl.isEmpty())
            m_picked = std::make_shared<const tesserin::Palette>(tesserin::parseGpl(choice.correctedGpl.toUtf8()));
        // Sized after the stored corrections are read, because the corrected palette decides how
        // many entries there are.
        m_off.assign(std::size_t(m_picked->size()), false);
        // An entry number past the end of the palette is passed over.
        for (int entry : choice.off)
            if (entry < m_picked->size())
                m_off[std::size_t(entry)] = true;
        // A reduction needs at least one color, as when switching by hand.
        if (entriesInUse().empty())
            m_off.assign(std::size_t(m_picked->size()), false);
    }
    // The plan's tab comes last: its rows belong to the palette in use, which has to be set before
    // the stored stock is put into them.
    usePalette();
    showPalette();
    m_plan->useChoice(choice);
}
