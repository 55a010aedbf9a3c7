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
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QFile>
#include <QListWidget>
#include <functional>
#include <QSettings>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

using tesserin::test::ScriptedDialogs;

class TestPaletteWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PaletteWindow> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;

    template <typename T> T *child(QWidget *form, const char *name)
    {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QComboBox *palettes() { return child<QComboBox>(m_form.get(), "paletteCombo"); }
    QListWidget *swatches() { return child<QListWidget>(m_form.get(), "swatchList"); }
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    void write(const char *name, const QByteArray &bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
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
        QVERIFY(!child<QPushButton>(m_form.get(), "saveAsButton")->isEnabled());
        palettes()->setCurrentIndex(3); // the 16 web colors
        QVERIFY(m_ws->palette());
        QCOMPARE(m_ws->palette()->size(), 16);
        QCOMPARE(swatches()->count(), 16);
        QVERIFY(swatches()->item(5)->text().startsWith(QStringLiteral("赤")));
        QVERIFY(!swatches()->item(5)->icon().isNull());
        palettes()->setCurrentIndex(0);
        QVERIFY(!m_ws->palette());
        QCOMPARE(swatches()->count(), 0);
    }

    void eachShippedEntryGivesThePaletteItNames()
    {
        // The entries after "なし", as the window lists them, and what each
        // must give.
        struct Entry {
            const char *caption;
            tesserin::PaletteRule rule;
            int size;
        };
        const Entry entries[] = {{"８色", tesserin::PaletteRule::EightColors, 8},
                                 {"白黒", tesserin::PaletteRule::BlackWhite, 2},
                                 {"ウェブの基本 16 色", tesserin::PaletteRule::Nearest, 16},
                                 {"16 段階のグレー", tesserin::PaletteRule::Nearest, 16}};
        QCOMPARE(palettes()->count(), int(std::size(entries)) + 1);
        for (int i = 1; i <= int(std::size(entries)); ++i) {
            const Entry &e = entries[i - 1];
            QCOMPARE(palettes()->itemText(i), QString::fromUtf8(e.caption));
            palettes()->setCurrentIndex(i);
            QVERIFY2(m_ws->palette(), e.caption);
            QCOMPARE(m_ws->palette()->rule(), e.rule);
            QCOMPARE(m_ws->palette()->size(), e.size);
            if (e.rule == tesserin::PaletteRule::Nearest)
                QCOMPARE(m_ws->palette()->name(), QString::fromUtf8(e.caption));
        }
    }

    void opensAPaletteFileAndSavesIt()
    {
        write("tiles.gpl", "GIMP Palette\nName: タイル\n200 30 40 朱\n20 40 160 藍\n");
        m_dialogs->files.push_back({path("tiles.gpl"), 1});
        child<QPushButton>(m_form.get(), "openButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(palettes()->count(), 6);
        QCOMPARE(palettes()->currentText(), QStringLiteral("タイル"));
        QCOMPARE(m_ws->palette()->size(), 2);
        QCOMPARE(swatches()->count(), 2);
        QVERIFY(swatches()->item(1)->text().startsWith(QStringLiteral("藍")));

        m_dialogs->files.push_back({path("saved.gpl"), 1});
        child<QPushButton>(m_form.get(), "saveAsButton")->click();
        const tesserin::Palette saved = tesserin::loadGpl(path("saved.gpl"));
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved.entry(0).name, QStringLiteral("朱"));
        QVERIFY(saved.entry(1).rgb == (tesserin::Rgb{20, 40, 160}));
    }

    void aBadFileIsRefusedAndTheOldPaletteStays()
    {
        palettes()->setCurrentIndex(4); // gray ramp
        write("bad.gpl", "GIMP Palette\n1 2 3 a\n4 5 999 b\n");
        m_dialogs->files.push_back({path("bad.gpl"), 1});
        child<QPushButton>(m_form.get(), "openButton")->click();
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
        const auto colorsAfterReduction = [&] {
            m_ws->setOpenedPicture(picture);
            child<QRadioButton>(&main, "diffusionRadio")->click(); // 誤差拡散
            child<QPushButton>(&main, "reduceButton")->click();
            std::set<std::uint32_t> colors;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const tesserin::Rgb c = m_ws->workingPicture().pixel(x, y);
                    colors.insert(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
                }
            return colors;
        };
        // No palette: black and white, as the window's own choice says.
        std::set<std::uint32_t> colors = colorsAfterReduction();
        QVERIFY(colors == (std::set<std::uint32_t>{0x000000, 0xFFFFFF}));
        palettes()->setCurrentIndex(4); // gray ramp
        colors = colorsAfterReduction();
        QVERIFY(colors.size() > 2);
        for (const std::uint32_t c : colors) {
            const int v = static_cast<int>(c & 0xFF);
            QVERIFY2(c == static_cast<std::uint32_t>(v * 0x010101) && v % 17 == 0, "a color outside the gray ramp");
        }
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    // The palette in use and the two settings come back in a new window,
    // from the settings of the last start and from a project's option
    // values alike; a palette file gone since leaves none picked.
    void paletteAndSettingsComeBack()
    {
        struct Case {
            const char *name;
            std::function<void()> pick; // on m_form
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
        QString option;
        for (const Case &c : cases) {
            init(); // a fresh window and folder
            write("tiles.gpl", "GIMP Palette\nName: tiles\n200 30 40\t朱\n20 40 160\t藍\n");
            option = c.option == QStringLiteral("FILE") ? path("tiles.gpl") : c.option;
            c.pick();
            child<QComboBox>(m_form.get(), "metricCombo")->setCurrentIndex(1);
            child<QComboBox>(m_form.get(), "csvEncodingCombo")->setCurrentIndex(1);
            QCOMPARE(m_form->paletteOption(), option);
            QCOMPARE(m_form->metricOption(), QStringLiteral("ciede2000"));
            QCOMPARE(m_form->encodingOption(), QStringLiteral("utf8"));
            QSettings settings(path("settings.ini"), QSettings::IniFormat);
            m_form->saveSettings(settings);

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
                QCOMPARE(next.paletteOption(), option);
            }
        }
        // The file moved away: the next start has no palette, and no error box.
        QFile::remove(path("tiles.gpl"));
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
        tesserin::Picture p(4, 3); // black
        p.setPixel(0, 0, {255, 0, 0});
        p.setPixel(1, 0, {255, 0, 0});
        p.setPixel(2, 0, {0, 0, 128});
        p.setPixel(3, 0, {1, 2, 3}); // no entry
        m_ws->setOpenedPicture(p);
        ColorTextViewer viewer(*m_ws, *m_dialogs);
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        auto *list = viewer.findChild<QListWidget *>();
        QVERIFY(list && list->isVisible());
        QVERIFY(!child<QLabel>(&viewer, "redCountLabel")->isVisible());
        QCOMPARE(list->count(), 16);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        QCOMPARE(texts.filter(QStringLiteral("=")).size(), 16);
        QVERIFY(texts.contains(QStringLiteral("黒=8")));
        QVERIFY(texts.contains(QStringLiteral("赤=2")));
        QVERIFY(texts.contains(QStringLiteral("紺=1")));
        QVERIFY(texts.contains(QStringLiteral("白=0")));
        const QAbstractItemModel *grid = child<QTableView>(&viewer, "colorTextGrid")->model();
        QCOMPARE(grid->index(0, 2).data().toString(), QStringLiteral("紺"));
        QCOMPARE(grid->index(0, 3).data().toString(), QString());

        // Without a palette the eight labels come back.
        palettes()->setCurrentIndex(0);
        viewer.hide();
        tesserin::convertToColorText(*m_ws);
        viewer.showColorText();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!list->isVisible());
        QVERIFY(child<QLabel>(&viewer, "redCountLabel")->isVisible());
        QCOMPARE(child<QLabel>(&viewer, "redCountLabel")->text(), QStringLiteral("赤=2"));
        QVERIFY(m_dialogs->errors().isEmpty());
    }
};

QTEST_MAIN(TestPaletteWindow)
#include "tst_palettewindow.moc"
