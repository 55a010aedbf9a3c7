// The palette window: picking a shipped palette or a palette file, the
// swatches with names, saving the palette, refusing a bad file, and the main
// window's reduction going to the picked palette (and only then).
#include "base/Messages.h"
#include "colortext/GplFile.h"
#include "ui/support/ScriptedDialogs.h"
#include "windows/PaletteWindow.h"
#include "windows/MainWindow.h"
#include "windows/ColorTextViewer.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/Workspace.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QLabel>
#include <QTableView>
#include <QFile>
#include <QListWidget>
#include <functional>
#include <QSettings>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

using tesserin::test::ScriptedDialogs;

// The tests pick palettes and settings in the palette window and check what reaches the workspace.
// The main window and the viewer are built on that same workspace, so a choice made in one window
// shows in the reduction or the counts of another. init() picks no palette and opens no picture; a
// test that needs them sets them itself.
class TestPaletteWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    // Holds the queued answers for the open and save boxes and the errors shown; a test pushes a
    // path before it clicks.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The palette window itself, not a part of it.
    std::unique_ptr<PaletteWindow> m_form;
    // Folder for the files a test writes; it is deleted with its contents when the object goes.
    std::unique_ptr<QTemporaryDir> m_dir;

    // Takes the form as an argument because the tests also look for controls in the main window
    // and the viewer. An unknown name stops the whole program.
    template <typename T> T *child(QWidget *form, const char *name)
    {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // Index 0 is "なし", the shipped palettes follow from 1, and an opened file gets an entry of its
    // own.
    QComboBox *palettes() { return child<QComboBox>(m_form.get(), "paletteCombo"); }
    QListWidget *swatches() { return child<QListWidget>(m_form.get(), "swatchList"); }
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    void write(const char *name, const QByteArray &bytes)
    {
        // The file is closed and flushed when f goes out of scope, so the window can read it as
        // soon as write() returns. The bytes go out unchanged, since text mode is off.
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Qt Test calls this before each test, and paletteAndSettingsComeBack() calls it again for
    // each of its cases.
    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_form = std::make_unique<PaletteWindow>(*m_ws, *m_dialogs);
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void startsWithNoPaletteAndShippedOnesShowTheirSwatches()
    {
        QCOMPARE(palettes()->currentIndex(), 0);
        QVERIFY(!m_ws->palette());
        QCOMPARE(swatches()->count(), 0);
        // Without a palette there is nothing to save.
        QVERIFY(!child<QPushButton>(m_form.get(), "saveAsButton")->isEnabled());
        // Setting the index from code has the same effect as picking the entry by hand: the
        // palette goes into the workspace and the swatches are filled.
        palettes()->setCurrentIndex(3); // the 16 web colors
        QVERIFY(m_ws->palette());
        QCOMPARE(m_ws->palette()->size(), 16);
        QCOMPARE(swatches()->count(), 16);
        QVERIFY(swatches()->item(5)->text().startsWith(QStringLiteral("赤")));
        QVERIFY(!swatches()->item(5)->icon().isNull());
        // Going back to "なし" must take the palette out of the workspace, not just empty the list.
        palettes()->setCurrentIndex(0);
        QVERIFY(!m_ws->palette());
        QCOMPARE(swatches()->count(), 0);
    }

    void eachShippedEntryGivesThePaletteItNames()
    {
        // The entries after "なし", as the window lists them, and what each
        // must give.
        struct Entry {
            // Serves both as the text expected in the list and, for the palettes reduced to the
            // nearest color, as the palette's name.
            const char *caption;
            tesserin::PaletteRule rule;
            int size;
        };
        // The makers' ranges give their colors without the special
        // finishes until the box asks for them.
        const Entry entries[] = {{"８色", tesserin::PaletteRule::EightColors, 8},
                                 {"白黒", tesserin::PaletteRule::BlackWhite, 2},
                                 {"ウェブの基本 16 色", tesserin::PaletteRule::Nearest, 16},
                                 {"16 段階のグレー", tesserin::PaletteRule::Nearest, 16},
                                 {"Perler ビーズ", tesserin::PaletteRule::Nearest, 102},
                                 {"Hama ビーズ", tesserin::PaletteRule::Nearest, 80 - 14},
                                 {"Artkal S ビーズ", tesserin::PaletteRule::Nearest, 199 - 22},
                                 {"Artkal C ビーズ", tesserin::PaletteRule::Nearest, 145},
                                 {"DMC 刺繍糸", tesserin::PaletteRule::Nearest, 454},
                                 {"LEGO ブロック", tesserin::PaletteRule::Nearest, 101 - 19}};
        // One more than the table, for "なし" at index 0. That is also why the loop starts at 1 and
        // reads entries[i - 1].
        QCOMPARE(palettes()->count(), int(std::size(entries)) + 1);
        for (int i = 1; i <= int(std::size(entries)); ++i) {
            const Entry &e = entries[i - 1];
            QCOMPARE(palettes()->itemText(i), QString::fromUtf8(e.caption));
            palettes()->setCurrentIndex(i);
            QVERIFY2(m_ws->palette(), e.caption);
            QCOMPARE(m_ws->palette()->rule(), e.rule);
            // Where the table subtracts, the second number is the entries with a special finish:
            // Hama lists 80, leaves out 14 and gives 66.
            QCOMPARE(m_ws->palette()->size(), e.size);
            // The eight colors and black and white have rules of their own, and their names are
            // not compared.
            if (e.rule == tesserin::PaletteRule::Nearest)
                QCOMPARE(m_ws->palette()->name(), QString::fromUtf8(e.caption));
        }
    }

    void opensAPaletteFileAndSavesIt()
    {
        // Each color line holds red, green, blue and then the name; the Name line supplies the
        // caption the list shows.
        write("tiles.gpl", "GIMP Palette\nName: タイル\n200 30 40 朱\n20 40 160 藍\n");
        m_dialogs->files.push_back({path("tiles.gpl"), 1});
        child<QPushButton>(m_form.get(), "openButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        // The two extra entries are "なし" and the file just opened.
        QCOMPARE(palettes()->count(), int(tesserin::Palette::shippedIds().size()) + 2);
        QCOMPARE(palettes()->currentText(), QStringLiteral("タイル"));
        QCOMPARE(m_ws->palette()->size(), 2);
        QCOMPARE(swatches()->count(), 2);
        QVERIFY(swatches()->item(1)->text().startsWith(QStringLiteral("藍")));

        m_dialogs->files.push_back({path("saved.gpl"), 1});
        child<QPushButton>(m_form.get(), "saveAsButton")->click();
        // Read back with the loader directly, so the check does not depend on the window that
        // wrote the file.
        const tesserin::Palette saved = tesserin::loadGpl(path("saved.gpl"));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved.entry(0).name, QStringLiteral("朱"));
        QVERIFY(saved.entry(1).rgb == (tesserin::Rgb{20, 40, 160}));
    }

    void aBadFileIsRefusedAndTheOldPaletteStays()
    {
        // A palette is picked first, so that the refusal has something to leave in place.
        palettes()->setCurrentIndex(4); // gray ramp
        // The value over 255 is on the third line, counting the header. The good color before it
        // must not be taken over either.
        write("bad.gpl", "GIMP Palette\n1 2 3 a\n4 5 999 b\n");
        m_dialogs->files.push_back({path("bad.gpl"), 1});
        child<QPushButton>(m_form.get(), "openButton")->click();
        // The expected text comes from the program's own message function, so the test pins the
        // line number and the value and not the wording.
        QCOMPARE(m_dialogs->errors(), QStringList{tesserin::msg::paletteValueOver255(3, QStringLiteral("999"))});
        QCOMPARE(palettes()->currentIndex(), 4);
        QCOMPARE(m_ws->palette()->size(), 16);
    }

    void theMainWindowReducesToThePickedPalette()
    {
        MainWindow main(*m_ws, *m_dialogs);
        tesserin::Picture picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, {static_cast<std::uint8_t>(6 * x), static_cast<std::uint8_t>(8 * y), 100});
        // Opens the picture again on each call, so each reduction starts from the full colors and
        // not from the result of the last one.
        const auto colorsAfterReduction = [&] {
            m_ws->setOpenedPicture(picture);
            child<QRadioButton>(&main, "diffusionRadio")->click(); // 誤差拡散
            child<QPushButton>(&main, "reduceButton")->click();
            std::set<std::uint32_t> colors;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const tesserin::Rgb c = m_ws->workingPicture().pixel(x, y);
                    // Packs the color as 0xRRGGBB, so that the set holds one number for each
                    // different color.
                    colors.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
                }
            return colors;
        };
        // No palette: black and white, as the window's own choice says.
        std::set<std::uint32_t> colors = colorsAfterReduction();
        QVERIFY(colors == (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
        palettes()->setCurrentIndex(4); // gray ramp
        colors = colorsAfterReduction();
        // More than two colors shows that the ramp is used and not the black and white of the
        // window's own choice.
        QVERIFY(colors.size() > 2);
        for (const std::uint32_t c : colors) {
            // Sixteen grays from 0 to 255 lie 17 apart. The lowest byte v must be a multiple of
            // 17, and v * 0x010101 repeats it in all three channels: 51 is 3 * 17 and gives
            // 0x333333.
            const int v = static_cast<int>(c & 0xFF);
            QVERIFY2(c == static_cast<std::uint32_t>(v * 0x010101) && v % 17 == 0, "a color outside the gray ramp");
        }
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    // The dithering controls go into the workspace, and the main window's
    // reduction dithers by them: the picture differs from plain diffusion
    // and from another kernel, and keeps to the palette's colors.
    void theMainWindowDithersAsTheControlsSay()
    {
        MainWindow main(*m_ws, *m_dialogs);
        tesserin::Picture picture(40, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                picture.setPixel(x, y, {static_cast<std::uint8_t>(6 * x), static_cast<std::uint8_t>(8 * y), 100});
        palettes()->setCurrentIndex(3); // web16
        // Returns a copy of the working picture, so earlier results stay as they were when a later
        // call reduces again.
        const auto reduced = [&] {
            m_ws->setOpenedPicture(picture);
            child<QRadioButton>(&main, "diffusionRadio")->click();
            child<QPushButton>(&main, "reduceButton")->click();
            return m_ws->workingPicture();
        };
        // Goes by the size of the first picture; those compared here are all 40 x 30.
        const auto same = [](const tesserin::Picture &a, const tesserin::Picture &b) {
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y))
                        return false;
            return true;
        };
        // Taken before a kernel is picked, as the measure for the later results.
        const tesserin::Picture plain = reduced();
        auto *kernel = child<QComboBox>(m_form.get(), "ditherKernelCombo");
        auto *serpentine = child<QCheckBox>(m_form.get(), "serpentineCheck");
        auto *strength = child<QSpinBox>(m_form.get(), "strengthSpin");
        // With no kernel there is no error to spread, so direction and strength have nothing to
        // act on.
        QVERIFY(!serpentine->isEnabled() && !strength->isEnabled()); // "なし" at first
        kernel->setCurrentIndex(4); // Atkinson
        serpentine->setChecked(true);
        strength->setValue(80);
        // The controls write to the workspace as soon as they change; there is no button to press.
        QVERIFY(m_ws->dither == (tesserin::DitherSettings{tesserin::DitherKernel::Atkinson, true, 80}));
        const tesserin::Picture atkinson = reduced();
        QVERIFY(!same(atkinson, plain));
        kernel->setCurrentIndex(2); // Jarvis-Judice-Ninke
        // Just the kernel has changed here, so the difference cannot come from direction or
        // strength.
        QVERIFY(!same(reduced(), atkinson));
        kernel->setCurrentIndex(9); // ordered
        // Ordered dithering compares each pixel with a fixed pattern and carries no error along
        // the row, so the direction of travel means nothing, while the strength still counts.
        QVERIFY(!serpentine->isEnabled() && strength->isEnabled());
        const tesserin::Picture ordered = reduced();
        const std::vector<tesserin::Rgb> web16 = tesserin::Palette::shipped(QStringLiteral("web16")).colors();
        // Dithering may shift values on the way, but each pixel must end on one of the palette's
        // colors.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                QVERIFY(std::find(web16.begin(), web16.end(), ordered.pixel(x, y)) != web16.end());
        kernel->setCurrentIndex(0);
        QVERIFY(m_ws->dither.kernel == tesserin::DitherKernel::None);
        // With the kernel back at none, the picture is the same as at the start, whatever was set
        // in the other two controls.
        QVERIFY(same(reduced(), plain));
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    // A maker's range: codes in the list, the search, entries switched off
    // and the finishes box decide what the reduction uses.
    void materialEntriesSwitchedOnAndOffAndFound()
    {
        // Found by caption, so the test does not depend on the place in the list.
        palettes()->setCurrentIndex(palettes()->findText(QStringLiteral("Hama ビーズ")));
        QCOMPARE(swatches()->count(), 80); // every entry is listed
        QCOMPARE(m_ws->palette()->size(), 66); // the finishes are left out
        QVERIFY(swatches()->item(0)->text().startsWith(QStringLiteral("H01 White")));
        QVERIFY(child<QLabel>(m_form.get(), "sourceLabel")->text().contains(QStringLiteral("hama.csv")));

        // Collects the first word of each row still shown, which for this range is the code. Rows
        // the search rules out stay in the list, hidden.
        const auto visibleRows = [&] {
            QStringList texts;
            for (int i = 0; i < swatches()->count(); ++i)
                if (!swatches()->item(i)->isHidden())
                    texts << swatches()->item(i)->text().section(QLatin1Char(' '), 0, 0);
            return texts;
        };
        // The search takes part of a code or of a name and ignores case: "h6" finds codes, while
        // "pearl" and "Teddy" match names.
        const struct {
            const char *search;
            const char *rows;
        } searches[] = {
            {"h6", "H60 H61 H62 H63 H64"}, // codes, in any case
            {"pearl", "H64"},              // names
            {"Teddy", "H60"},
            {"nothing like it", ""},
        };
        auto *searchEdit = child<QLineEdit>(m_form.get(), "searchEdit");
        for (const auto &c : searches) {
            searchEdit->setText(QString::fromUtf8(c.search));
            QCOMPARE(visibleRows().join(QLatin1Char(' ')), QString::fromUtf8(c.rows));
        }
        searchEdit->clear();
        QCOMPARE(visibleRows().size(), 80);

        // Switched off: the reduction no longer lands on it.
        const tesserin::Rgb white{229, 236, 241};
        // indexOf gives the place of an exact color among the entries in use, and -1 when none has
        // it.
        QCOMPARE(m_ws->palette()->indexOf(white), 0);
        swatches()->item(0)->setCheckState(Qt::Unchecked);
        // One entry fewer than the 66 in use.
        QCOMPARE(m_ws->palette()->size(), 65);
        QCOMPARE(m_ws->palette()->indexOf(white), -1);
        QVERIFY(child<QLabel>(m_form.get(), "summaryLabel")->text().contains(QStringLiteral("65")));

        // The finishes come in with the box, the switched-off entry stays out.
        child<QCheckBox>(m_form.get(), "finishesCheck")->setChecked(true);
        // The 14 finishes join the 65 entries in use. The total is 79 and not 80 because H01 is
        // still switched off.
        QCOMPARE(m_ws->palette()->size(), 79);
        const auto pearl = std::find_if(m_ws->palette()->entries().begin(), m_ws->palette()->entries().end(),
                                        [](const tesserin::PaletteEntry &e) { return e.code == QLatin1String("H64"); });
        QVERIFY(pearl != m_ws->palette()->entries().end());
        // The finishes are a set of flags; pearl must be the one flag set.
        QCOMPARE(pearl->finishes, std::uint8_t(tesserin::FinishPearl));
        swatches()->item(0)->setCheckState(Qt::Checked);
        QCOMPARE(m_ws->palette()->size(), 80);
        QVERIFY(m_dialogs->errors().isEmpty());

        // Another palette starts with every entry on.
        swatches()->item(3)->setCheckState(Qt::Unchecked);
        // Row 3 was switched off just before. If that carried over to row 3 of the new palette,
        // the size would be 101.
        palettes()->setCurrentIndex(palettes()->findText(QStringLiteral("Perler ビーズ")));
        QCOMPARE(m_ws->palette()->size(), 102);
    }

    void theLastEntryCannotBeSwitchedOff()
    {
        write("two.gpl", "GIMP Palette\nName: two\n1 2 3 a\n4 5 6 b\n");
        m_dialogs->files.push_back({path("two.gpl"), 1});
        child<QPushButton>(m_form.get(), "openButton")->click();
        swatches()->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(m_ws->palette()->size(), 1);
        // Refused with an error, because a palette needs at least one entry in use.
        swatches()->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(m_dialogs->errors(), QStringList{tesserin::msg::paletteNoEntryInUse()});
        QCOMPARE(m_ws->palette()->size(), 1);
        // The tick has to come back too, or the list would show something other than the palette
        // in use.
        QCOMPARE(swatches()->item(1)->checkState(), Qt::Checked);
    }

    // A corrected entry is used at once and saved with its code, finish and
    // the palette's source.
    void aCorrectedEntryIsUsedAndSaved()
    {
        palettes()->setCurrentIndex(palettes()->findText(QStringLiteral("Hama ビーズ")));
        // With the finishes in use, the palette holds all 80 entries and a row of the list is also
        // an index in the palette. The checks below use row for both.
        child<QCheckBox>(m_form.get(), "finishesCheck")->setChecked(true);
        const int row = 69; // H64 Pearl
        QVERIFY(swatches()->item(row)->text().startsWith(QStringLiteral("H64 Pearl")));
        // Selecting a row loads its values into the edit fields.
        swatches()->setCurrentRow(row);
        QVERIFY(child<QGroupBox>(m_form.get(), "entryGroup")->isEnabled());
        QCOMPARE(child<QLineEdit>(m_form.get(), "codeEdit")->text(), QStringLiteral("H64"));
        QCOMPARE(child<QSpinBox>(m_form.get(), "redSpin")->value(), 239);
        child<QLineEdit>(m_form.get(), "nameEdit")->setText(QStringLiteral("真珠"));
        child<QSpinBox>(m_form.get(), "redSpin")->setValue(240);
        child<QSpinBox>(m_form.get(), "blueSpin")->setValue(230);
        // The fields take effect with this button. Green was not touched, so 235 stays and the new
        // color is 240, 235, 230.
        child<QPushButton>(m_form.get(), "applyEntryButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(m_ws->palette()->indexOf({240, 235, 230}), row);
        // The old color must be gone: the entry is replaced, not added a second time.
        QCOMPARE(m_ws->palette()->indexOf({239, 235, 228}), -1);
        QVERIFY(swatches()->item(row)->text().startsWith(QStringLiteral("H64 真珠")));

        m_dialogs->files.push_back({path("hama.gpl"), 1});
        child<QPushButton>(m_form.get(), "saveAsButton")->click();
        const tesserin::Palette saved = tesserin::loadGpl(path("hama.gpl"));
        // The shipped palette is loaded afresh, to compare the saved source with one that has not
        // been through the window.
        const tesserin::Palette shipped = tesserin::Palette::shipped(QStringLiteral("hama"));
        QCOMPARE(saved.size(), 80);
        QCOMPARE(saved.source(), shipped.source());
        QCOMPARE(saved.entry(row).code, QStringLiteral("H64"));
        QCOMPARE(saved.entry(row).name, QStringLiteral("真珠"));
        QCOMPARE(saved.entry(row).finishes, std::uint8_t(tesserin::FinishPearl));
        QVERIFY(saved.entry(row).rgb == (tesserin::Rgb{240, 235, 230}));
        // Correcting one entry must leave the others as they were.
        QCOMPARE(saved.entry(0).name, QStringLiteral("White"));

        // The eight colors keep their own rule: nothing there to switch or
        // correct.
        palettes()->setCurrentIndex(1);
        // A row can still be selected, but the group for correcting it stays disabled.
        swatches()->setCurrentRow(2);
        QVERIFY(!child<QGroupBox>(m_form.get(), "entryGroup")->isEnabled());
        QVERIFY(!(swatches()->item(2)->flags() & Qt::ItemIsUserCheckable));
    }

    // The viewer counts a maker's range by code.
    void theViewerCountsByCode()
    {
        palettes()->setCurrentIndex(palettes()->findText(QStringLiteral("Hama ビーズ")));
        // Two cells of H01 and one of H05, so that the two counts differ.
        tesserin::Picture p(3, 1);
        p.setPixel(0, 0, {229, 236, 241}); // H01
        p.setPixel(1, 0, {229, 236, 241});
        p.setPixel(2, 0, {180, 6, 14}); // H05
        m_ws->setOpenedPicture(p);
        ColorTextViewer viewer(*m_ws, *m_dialogs);
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        // The viewer must really be on the screen before its contents are read.
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Looked up by type alone, which relies on this being the first list in the viewer.
        auto *list = viewer.findChild<QListWidget *>();
        QVERIFY(list);
        // One row for each entry in use, also for those that do not occur in the picture; the 14
        // finishes are left out.
        QCOMPARE(list->count(), 66);
        QCOMPARE(list->item(0)->text(), QStringLiteral("H01=2\nWhite"));
        // The part before the line break holds code and count; the name after it is not compared.
        QCOMPARE(list->item(4)->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("H05=1"));
        QVERIFY(list->item(0)->toolTip().startsWith(QStringLiteral("H01 White")));
    }

    // The palette in use and the two settings come back in a new window,
    // from the settings of the last start and from a project's option
    // values alike; a palette file gone since leaves none picked.
    void paletteAndSettingsComeBack()
    {
        struct Case {
            const char *name;
            // Called after init(), so it acts on the window and folder of its own case and not on
            // those that stood when the table was made.
            std::function<void()> pick; // on m_form
            // A marker is used because the folder, and with it the path, is new for each case.
            QString option;             // the palette as the tool names it ("FILE": the file's path)
            int size;                   // entries of the palette come back, 0 for none
        };
        const Case cases[] = {
            {"none", [] {}, QString(), 0},
            {"shipped", [this] { palettes()->setCurrentIndex(3); }, QStringLiteral("web16"), 16},
            {"file", [this] {
                 m_dialogs->files.push_back({path("tiles.gpl"), 1});
                 child<QPushButton>(m_form.get(), "openButton")->click();
             },
             QStringLiteral("FILE"), 2},
        };
        // Declared outside the loop and set again for each case, with the marker replaced by the
        // real path.
        QString option;
        for (const Case &c : cases) {
            init(); // a fresh window and folder
            write("tiles.gpl", "GIMP Palette\nName: tiles\n200 30 40\t朱\n20 40 160\t藍\n");
            option = c.option == QStringLiteral("FILE") ? path("tiles.gpl") : c.option;
            c.pick();
            // Both settings are moved away from index 0, so their coming back cannot be mistaken
            // for the starting values.
            child<QComboBox>(m_form.get(), "metricCombo")->setCurrentIndex(1);
            child<QComboBox>(m_form.get(), "csvEncodingCombo")->setCurrentIndex(1);
            QCOMPARE(m_form->paletteOption(), option);
            QCOMPARE(m_form->metricOption(), QStringLiteral("ciede2000"));
            QCOMPARE(m_form->encodingOption(), QStringLiteral("utf8"));
            // An ini file in the test's folder keeps the user's own settings out of the test.
            QSettings settings(path("settings.ini"), QSettings::IniFormat);
            m_form->saveSettings(settings);

            // The first way restores from the settings file, the second passes the same values as
            // options. Each starts with a new workspace and window, so nothing is left over from
            // the one that saved.
            for (int way = 0; way < 2; ++way) {
                tesserin::Workspace ws;
                ScriptedDialogs dialogs;
                PaletteWindow next(ws, dialogs);
                if (way == 0)
                    next.restoreSettings(settings);
                else
                    next.useOptions(option, QStringLiteral("ciede2000"), QStringLiteral("utf8"));
                QCOMPARE(ws.palette() ? ws.palette()->size() : 0, c.size);
                QCOMPARE(ws.paletteMetric, tesserin::ColorMetric::Ciede2000);
                QCOMPARE(ws.csvEncoding, tesserin::TextEncoding::Utf8);
                // The new window must name its palette just as the old one did, so that it can be
                // saved and restored again.
                QCOMPARE(next.paletteOption(), option);
            }
        }
        // The file moved away: the next start has no palette, and no error box.
        QFile::remove(path("tiles.gpl"));
        // The file case came last, so the folder and settings.ini still belong to it, and the
        // settings name a palette file that is now gone.
        tesserin::Workspace ws;
        ScriptedDialogs dialogs;
        PaletteWindow next(ws, dialogs);
        next.restoreSettings(QSettings(path("settings.ini"), QSettings::IniFormat));
        QVERIFY(!ws.palette());
        QVERIFY(dialogs.errors().isEmpty());
    }

    // The viewer counts every entry of the palette in a scrolling list where
    // the eight labels stand, and its grid shows the palette's names.
    void theViewerCountsEachEntry()
    {
        palettes()->setCurrentIndex(3); // the 16 web colors
        child<QComboBox>(m_form.get(), "csvEncodingCombo")->setCurrentIndex(1); // UTF-8
        // Twelve cells, black to begin with. Four of them are set below, which leaves the 8
        // expected for 黒.
        tesserin::Picture p(4, 3); // black
        p.setPixel(0, 0, {255, 0, 0});
        p.setPixel(1, 0, {255, 0, 0});
        p.setPixel(2, 0, {0, 0, 128});
        // Close to black but not equal to it. Counts go by the exact color, so this cell must not
        // raise 黒 to 9.
        p.setPixel(3, 0, {1, 2, 3}); // no entry
        m_ws->setOpenedPicture(p);
        ColorTextViewer viewer(*m_ws, *m_dialogs);
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto *list = viewer.findChild<QListWidget *>();
        // The list and the eight labels take the same place, so one must be hidden while the other
        // shows.
        QVERIFY(list && list->isVisible());
        QVERIFY(!child<QLabel>(&viewer, "redCountLabel")->isVisible());
        QCOMPARE(list->count(), 16);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        // Each row carries a count, including the entries that do not occur, such as 白=0.
        QCOMPARE(texts.filter(QStringLiteral("=")).size(), 16);
        QVERIFY(texts.contains(QStringLiteral("黒=8")));
        QVERIFY(texts.contains(QStringLiteral("赤=2")));
        QVERIFY(texts.contains(QStringLiteral("紺=1")));
        QVERIFY(texts.contains(QStringLiteral("白=0")));
        // The grid is read through its model by row and column, so index(0, 2) is the cell set
        // with setPixel(2, 0).
        const QAbstractItemModel *grid = child<QTableView>(&viewer, "colorTextGrid")->model();
        QCOMPARE(grid->index(0, 2).data().toString(), QStringLiteral("紺"));
        // The color without an entry has no name to show and leaves its cell blank.
        QCOMPARE(grid->index(0, 3).data().toString(), QString());

        // Without a palette the eight labels come back.
        palettes()->setCurrentIndex(0);
        // The viewer is hidden, the text made again without the palette and the viewer shown anew;
        // after that it must have changed back to the labels.
        viewer.hide();
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!list->isVisible());
        QVERIFY(child<QLabel>(&viewer, "redCountLabel")->isVisible());
        // The picture is unchanged, so the label for red finds the same two cells that the list
        // counted.
        QCOMPARE(child<QLabel>(&viewer, "redCountLabel")->text(), QStringLiteral("赤=2"));
        QVERIFY(m_dialogs->errors().isEmpty());
    }
};

// Creates the application object that the windows need and runs the tests above one after another.
QTEST_MAIN(TestPaletteWindow)
#include "tst_palettewindow.moc"
