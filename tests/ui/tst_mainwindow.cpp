// The main window driven as a user would, with the dialogs answered by a
// script: start state, opening, restoring, saving, the pixel inspector and
// the CSV export through the menu.
#include "base/FileName.h"
#include "windows/CommandProgress.h"
#include "windows/DesktopSetup.h"
#include "windows/QtDialogs.h"
#include "windows/MainWindow.h"
#include "windows/PictureView.h"
#include "base/Messages.h"
#include "colortext/Palette.h"
#include "ui/support/ScriptedDialogs.h"
#include "picture/PictureFile.h"
#include "support/Files.h"
#include "support/PictureBytes.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

using tesserin::Picture;
using tesserin::PictureFormat;
using tesserin::Rgb;
using tesserin::test::ScriptedDialogs;
using tesserin::test::readFile;
using tesserin::test::writeFile;

namespace {

// 5 x 4, gray except three known pixels: the two corners and one red pixel.
Picture inspectorPicture()
{
    // The sides differ (5 and 4) and the red pixel lies off the diagonal, so code that swaps x and
    // y reads gray at (1, 2) instead of red at (2, 1). The two corner pixels have three different
    // channel values, which makes a swapped channel visible as well.
    Picture p = Picture::filled(5, 4, {128, 128, 128});
    p.setPixel(0, 0, {1, 2, 3});
    p.setPixel(4, 3, {200, 100, 50});
    p.setPixel(2, 1, {255, 0, 0});
    return p;
}

// Each byte becomes one character, so the lists passed here must stay within Latin-1. The callers
// pass digits and plain file names; Japanese texts go through QStringLiteral instead.
QStringList latin(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromLatin1(t);
    return out;
}

// Set TESSERIN_SHOT_DIR to keep pictures of the windows as the tests see
// them, to look at by eye.
void keepShot(QWidget *w, const QString &name)
{
    // An unset variable reads as an empty string, and then no window is grabbed at all. The folder
    // has to exist already, because saving a pixmap does not create one, and a failed save does
    // not fail the test.
    const QString dir = qEnvironmentVariable("TESSERIN_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Qt Test calls initTestCase() once and then init() and cleanup() around every test function, and
// around every row of a data-driven one. Each row therefore starts with a new directory,
// workspace, dialog script and window. Only the private slots are run as tests, so the helpers
// have to stay above that section.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The window is built from references to the workspace and the dialogs. Keep both declared
    // before it: members are destroyed in reverse order, so the window goes first even where
    // cleanup() has not run.
    std::unique_ptr<tesserin::Workspace> m_ws;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_form;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    template <typename T> T *child(const char *name) const
    {
        // The lookup goes by object name through the whole tree below the window, and the type has
        // to match too. Renaming a control in the window therefore breaks tests here. A miss ends
        // the whole run with the name in the message, rather than handing a null pointer to the
        // caller.
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString text(const char *label) const { return child<QLabel>(label)->text(); }
    // The action emits its signal inside this call, so a test can check the result on the next
    // line. A disabled action emits nothing, and the test then sees an unchanged state.
    void trigger(const char *action) { child<QAction>(action)->trigger(); }

    void open(const QString &file, int filterIndex)
    {
        // The answer has to be queued before the action is triggered, because the command asks for
        // the file while it runs; with no answer queued the dialog counts as cancelled. The index
        // is the one-based entry of the open dialog: 1 all pictures, 2 BMP, 3 JPEG, 4 PNG.
        m_dialogs->files.push_back({file, filterIndex});
        trigger("openAction");
    }
    // Writes a picture file and opens it through the menu.
    void openPicture(const Picture &p, PictureFormat format = PictureFormat::Bmp)
    {
        // The name depends on the format alone. A second call with the same format in one test
        // overwrites the first file, and inspectorEmptiedByANewPicture() relies on that when it
        // opens in.bmp again by name.
        const QString file = path(format == PictureFormat::Bmp    ? QStringLiteral("in.bmp")
                                  : format == PictureFormat::Jpeg ? QStringLiteral("in.jpg")
                                                                  : QStringLiteral("in.png"));
        tesserin::writePicture(file, p, format);
        // Entry 1 of the dialog is "all pictures", so the formats start at entry 2. This needs the
        // enum to run Bmp, Jpeg, Png from 0: Jpeg is 1 and gives entry 3. The rows of
        // opensBothFormats() fail if that order changes.
        open(file, int(format) + 2);
    }
    QString inspectorTexts() const
    {
        // Column comes before row, and both count from 1: pixel (2, 1) of inspectorPicture() gives
        // "3,2,255,0,0". An empty inspector gives the four commas alone.
        return QStringList{text("columnLabel"), text("rowLabel"), text("redLabel"), text("greenLabel"), text("blueLabel")}.join(
            QLatin1Char(','));
    }

private slots:
    void initTestCase()
    {
        // Font substitutions belong to the whole application, so they are set once here, before
        // init() builds the first window and its layout asks for a font.
        tesserin::mapWindowsFonts();
        tesserin::useClassicStyle();
        // The standard dialogs below speak Japanese, as in the program.
        QVERIFY(tesserin::installTranslations(tesserin::UiLanguage::Japanese));
    }

    void init()
    {
        // A directory that could not be made fails init(), and Qt Test then skips the test
        // function, so no test runs with a null window.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_form = std::make_unique<MainWindow>(*m_ws, *m_dialogs);
    }

    void cleanup()
    {
        // This is the reverse of init(). The window goes before the dialogs and the workspace it
        // was given, and the directory goes last, since destroying a QTemporaryDir deletes the
        // files in it.
        m_form.reset();
        m_dialogs.reset();
        m_ws.reset();
        m_dir.reset();
    }

    void startState()
    {
        // The lone sign means that nothing has been opened yet. It differs from the "0×0" that the
        // restore button leaves in the same situation, see restoreBeforeAnyOpenShowsZeroSize().
        QCOMPARE(text("sizeLabel"), QStringLiteral("×"));
        for (const char *label : {"rowLabel", "columnLabel", "redLabel", "greenLabel", "blueLabel"})
            QVERIFY2(text(label).isEmpty(), label);
        QCOMPARE(m_ws->openedWidth(), 0);
        QCOMPARE(m_ws->openedHeight(), 0);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Tesserin Ver2.9"));
        QVERIFY(!m_form->swatchColor());
        QVERIFY(m_dialogs->asked.empty());
    }

    void opensAtClassicSizeAndGrows()
    {
        // The exact positions hold only once the window is on screen and its layout has run, hence
        // the wait before the first geometry check.
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(m_form->centralWidget()->size(), QSize(575, 414));
        QVERIFY(m_form->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
        // The menu bar lies above the client area, not inside it.
        QCOMPARE(m_form->size().height(), 414 + m_form->menuBar()->height());
        // The scroll box and the last button sit where the layout puts them.
        QCOMPARE(child<QScrollArea>("pictureScrollArea")->geometry(), QRect(15, 8, 410, 393));
        QCOMPARE(child<QPushButton>("restoreButton")->geometry(), QRect(456, 376, 89, 25));
        // A widget's geometry is relative to its own parent. Mapping the corner to the central
        // widget gives client coordinates whatever container the button sits in, so the number can
        // be compared with those of the other controls.
        QCOMPARE(child<QPushButton>("reduceButton")->mapTo(m_form->centralWidget(), QPoint(0, 0)), QPoint(456, 328));
        QCOMPARE(m_form->swatchRect(), QRect(500, 139, 55, 15));

        // Larger: the picture gets the room, the controls keep to the right
        // edge and the last button to the bottom.
        m_form->resize(m_form->width() + 200, m_form->height() + 100);
        // The window system may apply a resize later, so this line polls until the new size has
        // arrived, and the plain comparisons below depend on it. The 200 by 100 added to the
        // window reach the client area in full: 575 + 200 = 775 and 414 + 100 = 514.
        QTRY_COMPARE(m_form->centralWidget()->size(), QSize(775, 514));
        // The scroll box takes the whole gain, 410 + 200 = 610 and 393 + 100 = 493. The restore
        // button moves by both amounts, from (456, 376) to (656, 476), while the reduce button and
        // the swatch move right and keep their height.
        QCOMPARE(child<QScrollArea>("pictureScrollArea")->geometry(), QRect(15, 8, 610, 493));
        QCOMPARE(child<QPushButton>("restoreButton")->geometry(), QRect(656, 476, 89, 25));
        QCOMPARE(child<QPushButton>("reduceButton")->mapTo(m_form->centralWidget(), QPoint(0, 0)), QPoint(656, 328));
        QCOMPARE(m_form->swatchRect(), QRect(700, 139, 55, 15));
        // Never smaller than the classic size.
        m_form->resize(300, 200);
        // The request for 300 by 200 ends at the minimum size, and the scroll box returns to
        // exactly its first rectangle, so growing and shrinking leave no offset behind.
        QTRY_COMPARE(m_form->centralWidget()->size(), QSize(575, 414));
        QCOMPARE(child<QScrollArea>("pictureScrollArea")->geometry(), QRect(15, 8, 410, 393));
        keepShot(m_form.get(), QStringLiteral("main-classic"));
    }

    void centredWhenShown()
    {
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QSize screen = m_form->screen()->geometry().size();
        const QRect frame = m_form->frameGeometry();
        // Both halves are rounded down separately, and the window has to calculate it the same
        // way. With a screen 800 wide and a frame 585 wide this is 400 - 292 = 108, whereas (800 -
        // 585) / 2 would give 107. The frame includes the title bar and borders, not just the
        // client area.
        QCOMPARE(frame.left(), screen.width() / 2 - frame.width() / 2);
        QCOMPARE(frame.top(), screen.height() / 2 - frame.height() / 2);
    }

    void menuHasEveryItem()
    {
        const QList<QPair<QString, QStringList>> expected = {
            {QStringLiteral("画像ファイル"),
             {QStringLiteral("開く"), QStringLiteral("名前を付けて保存"), QStringLiteral("プロジェクトを開く"),
              QStringLiteral("プロジェクトを保存"), QStringLiteral("印刷(連続)"), QStringLiteral("終了")}},
            {QStringLiteral("編集"), {QStringLiteral("元に戻す"), QStringLiteral("やり直し")}},
            {QStringLiteral("下準備"), {QStringLiteral("切り抜き…"), QStringLiteral("セル数…"), QStringLiteral("色調補正…")}},
            {QStringLiteral("CSVファイル"),
             {QStringLiteral("CSV変換設定"), QStringLiteral("色テキスト確認・印刷(漢字のみ)"), QStringLiteral("CSV書き出し")}},
            {QStringLiteral("色作成"), {QStringLiteral("RGB値画像作成"), QStringLiteral("減色の比較")}},
            {QStringLiteral("パレット"), {QStringLiteral("パレットの選択・確認")}},
            {QStringLiteral("拡大縮小"), {QStringLiteral("縦横（ﾄﾞｯﾄ）の指定")}},
            {QStringLiteral("表示"),
             {QStringLiteral("等倍表示"), QStringLiteral("ウィンドウに合わせる"), QStringLiteral("拡大表示"), QStringLiteral("縮小表示")}},
            {QStringLiteral("ヘルプ"), {QStringLiteral("せつめい")}},
            {QStringLiteral("言語"), {QStringLiteral("日本語"), QStringLiteral("English")}},
        };
        const QList<QAction *> menus = m_form->menuBar()->actions();
        // The sizes are compared first because the loop uses the same index for both lists; a
        // missing menu stops the test here instead of reading past the end of one of them.
        QCOMPARE(menus.size(), expected.size());
        for (qsizetype i = 0; i < menus.size(); ++i) {
            QCOMPARE(menus[i]->text(), expected[i].first);
            QStringList items;
            // A separator is an action with an empty text, so adding one to a menu puts an empty
            // string in this list and fails the comparison. The order of the items counts as well.
            for (QAction *a : menus[i]->menu()->actions())
                items << a->text();
            QCOMPARE(items, expected[i].second);
        }
        QCOMPARE(child<QPushButton>("reduceButton")->toolTip(), QStringLiteral("各ピクセルの色を８色に変換し表示します"));
        QCOMPARE(child<QPushButton>("restoreButton")->toolTip(), QStringLiteral("最初に読み取った画像を表示します"));
    }

    void opensBothFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("filterIndex");
        // The index is not handed to openPicture(), which works it out from the format. It is what
        // the dialog is expected to start on when it is opened the second time.
        QTest::newRow("bmp under entry 2") << int(PictureFormat::Bmp) << 2;
        QTest::newRow("jpeg under entry 3") << int(PictureFormat::Jpeg) << 3;
        QTest::newRow("png under entry 4") << int(PictureFormat::Png) << 4;
    }
    void opensBothFormats()
    {
        QFETCH(int, format);
        QFETCH(int, filterIndex);
        // A plain white picture comes through JPEG unchanged, so one exact pixel comparison below
        // serves all three formats. Width 7 and height 3 differ, which shows up swapped sides.
        const Picture p = Picture::filled(7, 3, {255, 255, 255});
        openPicture(p, PictureFormat(format));
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
        QCOMPARE(m_dialogs->asked.front().text,
                 QStringLiteral("すべての画像 (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|"
                                "ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png"));
        QCOMPARE(m_dialogs->asked.front().filterIndex, 1); // all pictures, first
        QCOMPARE(m_ws->openedWidth(), 7);
        QCOMPARE(m_ws->openedHeight(), 3);
        QCOMPARE(text("sizeLabel"), QStringLiteral("7×3"));
        auto *image1 = child<QWidget>("workingPictureView");
        QCOMPARE(image1->size(), QSize(7, 3));
        // The window is not shown in this test, so isVisible() would be false for both views.
        // isVisibleTo() tells whether the view would appear if the window were shown.
        QVERIFY(image1->isVisibleTo(m_form.get()));
        QVERIFY(!child<QWidget>("stretchedPictureView")->isVisibleTo(m_form.get()));
        QCOMPARE(m_ws->workingPicture().pixel(3, 1), (Rgb{255, 255, 255}));

        // The dialog comes back on the entry and the name chosen last.
        trigger("openAction");
        // This second open has no scripted answer and is cancelled, but the request is recorded
        // with the entry and the name the dialog would have started on.
        QCOMPARE(m_dialogs->asked.back().filterIndex, filterIndex);
        // The first request is expected to carry no name. If it did carry one, the expected value
        // becomes a text that no path matches, and the failure message then tells the reason.
        QCOMPARE(m_dialogs->asked.back().initialPath, m_dialogs->asked.front().initialPath.isEmpty()
                                                          ? path(filterIndex == 2   ? QStringLiteral("in.bmp")
                                                                 : filterIndex == 3 ? QStringLiteral("in.jpg")
                                                                                    : QStringLiteral("in.png"))
                                                          : QStringLiteral("<first open had a name>"));
    }

    void badFileLeavesEverythingAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("filterIndex");
        // A BMP starts with a 14-byte file header and usually a 40-byte info header, so a cut
        // after 40 bytes falls inside the headers and no pixel is left to read.
        QTest::newRow("truncated bmp") << QStringLiteral("cut.bmp") << tesserin::encodeBmp(Picture::filled(9, 9, {0, 0, 0})).left(40) << 1;
        QTest::newRow("missing file") << QStringLiteral("none.bmp") << QByteArray() << 1;
    }
    void badFileLeavesEverythingAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, filterIndex);
        const Picture before = inspectorPicture();
        openPicture(before);
        QVERIFY(m_dialogs->errors().isEmpty());

        // Empty bytes mark the row whose file must not exist, so nothing is written for it and the
        // open meets a missing file.
        if (!bytes.isEmpty())
            writeFile(path(name), bytes);
        open(path(name), filterIndex);

        QCOMPARE(m_dialogs->errors().size(), 1);
        QVERIFY(!m_dialogs->errors().front().isEmpty());
        QCOMPARE(m_ws->openedWidth(), 5);
        QCOMPARE(m_ws->openedHeight(), 4);
        QCOMPARE(text("sizeLabel"), QStringLiteral("5×4"));
        // Both pictures the workspace hands out are compared, not just the one on show. An open
        // that replaced one of them before it noticed the bad file would be caught here.
        QVERIFY(m_ws->workingPicture() == before);
        QVERIFY(m_ws->loadedPicture() == before);
        QCOMPARE(child<QWidget>("workingPictureView")->size(), QSize(5, 4));
    }

    // Whichever entry of the dialog was chosen, the file is read by what it
    // holds: the entry only narrows the names the dialog lists.
    void opensByContentUnderAnyEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("filterIndex");
        // In each row either the file's extension or the chosen entry disagrees with the content,
        // or, as here, the entry says nothing about the format. Only the bytes can give the right
        // answer in all of them.
        QTest::newRow("jpeg named .bmp under all pictures") << QStringLiteral("photo.bmp") << int(PictureFormat::Jpeg) << 1;
        QTest::newRow("jpeg under the bmp entry") << QStringLiteral("photo.jpg") << int(PictureFormat::Jpeg) << 2;
        QTest::newRow("bmp under the jpeg entry") << QStringLiteral("pic.jpg") << int(PictureFormat::Bmp) << 3;
        QTest::newRow("png under the bmp entry") << QStringLiteral("pic.png") << int(PictureFormat::Png) << 2;
        QTest::newRow("bmp under the png entry") << QStringLiteral("pic.bmp") << int(PictureFormat::Bmp) << 4;
    }
    void opensByContentUnderAnyEntry()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(int, filterIndex);
        const Picture p = inspectorPicture();
        tesserin::writePicture(path(name), p, PictureFormat(format));
        open(path(name), filterIndex);
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
        QCOMPARE(text("sizeLabel"), QStringLiteral("5×4"));
        // The expected picture is the same file decoded with its true format, not p itself. JPEG
        // is lossy, so comparing with p would fail for a file that was opened correctly.
        QVERIFY(m_ws->workingPicture() == tesserin::readPicture(path(name), PictureFormat(format)));
    }

    // A picture given on the command line ("open with" in a file manager)
    // opens without the dialog, by its content; a bad one gets the error box
    // the open command shows for it and changes nothing.
    void opensAFileGivenByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The value 0 marks a file that has to open. Any other value marks a bad file and is the
        // entry used to open it a second time through the dialog, to compare the two error texts.
        QTest::addColumn<int>("filterIndex"); // the dialog's entry for the same file, for a bad one
        const QByteArray jpeg = tesserin::test::pictureBytes(Picture::filled(3, 2, {0, 0, 0}), tesserin::PictureFormat::Jpeg);
        QTest::newRow("bmp") << QStringLiteral("a.bmp") << tesserin::encodeBmp(Picture::filled(3, 2, {0, 0, 0})) << 0;
        QTest::newRow("jpeg named .bmp") << QStringLiteral("photo.bmp") << jpeg << 0;
        // The byte 0x90 cannot begin a UTF-8 sequence, so this name cannot be written as an
        // ordinary string literal and goes through fileNameFromBytes().
        QTest::newRow("png, a name not UTF-8")
            << tesserin::fileNameFromBytes("\x90\x46.png")
            << tesserin::test::pictureBytes(Picture::filled(3, 2, {0, 0, 0}), tesserin::PictureFormat::Png) << 0;
        QTest::newRow("truncated bmp") << QStringLiteral("cut.bmp") << tesserin::encodeBmp(Picture::filled(9, 9, {0, 0, 0})).left(40) << 1;
        QTest::newRow("truncated jpeg") << QStringLiteral("cut.jpg") << jpeg.left(jpeg.size() / 2) << 2;
        QTest::newRow("missing file") << QStringLiteral("none.bmp") << QByteArray() << 1;
    }
    void opensAFileGivenByName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, filterIndex);
        const QString file = path(name);
        if (!bytes.isEmpty()) {
            // The file is created with plain C calls so that the raw bytes of the name reach the
            // file system as they are. Going through a Qt file class would make the outcome depend
            // on how Qt encodes the name.
            const QByteArray raw = tesserin::fileNameBytes(file);
            FILE *f = std::fopen(raw.constData(), "wb");
            QVERIFY(f);
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f);
            std::fclose(f);
        }
        m_form->openPictureFile(file);
        // The record holds message boxes as well as file dialogs, so a count would not do here;
        // the kind of every request is looked at instead.
        for (const auto &asked : m_dialogs->asked)
            QVERIFY(asked.kind != QStringLiteral("open")); // no dialog asked for the name
        // Rows with a good file end inside this branch. The file is deleted there by its raw name,
        // so that the removal of the temporary directory does not have to deal with that name.
        if (filterIndex == 0) {
            QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
            QCOMPARE(text("sizeLabel"), QStringLiteral("3×2"));
            ::unlink(tesserin::fileNameBytes(file).constData());
            return;
        }
        QCOMPARE(m_dialogs->errors().size(), 1);
        QCOMPARE(text("sizeLabel"), QStringLiteral("×"));
        QVERIFY(m_ws->workingPicture().isEmpty());
        // The open dialog's entry for such a file gives the same message.
        open(file, filterIndex);
        // The list of errors grows over the whole test: the first is from opening by name, the
        // second from the dialog. Comparing the two keeps both ways of opening to one wording.
        QCOMPARE(m_dialogs->errors().size(), 2);
        QCOMPARE(m_dialogs->errors().at(0), m_dialogs->errors().at(1));
    }

    void cancelledOpenChangesNothing()
    {
        trigger("openAction"); // no scripted answer: cancelled
        QCOMPARE(m_dialogs->asked.size(), size_t(1));
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(text("sizeLabel"), QStringLiteral("×"));
        QVERIFY(m_ws->workingPicture().isEmpty());
    }

    void restoreUndoesReductionAndStretch()
    {
        const Picture original = inspectorPicture();
        openPicture(original);
        // Black and white by the simple method (the default items).
        child<QPushButton>("reduceButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(m_ws->workingPicture().pixel(2, 1), (Rgb{0, 0, 0}));
        // A stretched view shown in place of the working picture.
        m_ws->setStretchedPicture(Picture::filled(12, 9, {0, 0, 255}));
        // Setting the stretched picture, showing its view, setting the mode and refreshing the
        // size label are separate calls. Together they build the state after a stretch, and the
        // restore below has to take back all of it.
        m_ws->showStretchedView();
        m_ws->setResizeMode(1);
        m_ws->refreshSize(12, 9);
        QVERIFY(child<QWidget>("stretchedPictureView")->isVisibleTo(m_form.get()));
        QCOMPARE(text("sizeLabel"), QStringLiteral("12×9"));

        child<QPushButton>("restoreButton")->click();

        QVERIFY(m_ws->workingPicture() == original);
        // Besides the pixels, restore has to reset the mode, the label, the visible view and the
        // scrolled area. A scrolled area left at 12 by 9 would keep room for a view that is no
        // longer shown.
        QCOMPARE(m_ws->resizeMode(), 0);
        QCOMPARE(text("sizeLabel"), QStringLiteral("5×4"));
        QVERIFY(child<QWidget>("workingPictureView")->isVisibleTo(m_form.get()));
        QVERIFY(!child<QWidget>("stretchedPictureView")->isVisibleTo(m_form.get()));
        QCOMPARE(child<QWidget>("pictureScrollContents")->size(), QSize(5, 4));
    }

    void restoreBeforeAnyOpenShowsZeroSize()
    {
        // Restoring with nothing opened is not an error. It leaves a trace all the same: the label
        // changes from "×" to "0×0".
        child<QPushButton>("restoreButton")->click();
        QVERIFY(m_dialogs->errors().isEmpty());
        QCOMPARE(text("sizeLabel"), QStringLiteral("0×0"));
    }

    void largePictureGetsScrollBars()
    {
        // The picture is larger than the 410 by 393 scroll box in both directions, so both bars
        // need a range. The 20 by 20 picture opened afterwards fits, and both ranges have to fall
        // back to 0.
        openPicture(Picture::filled(600, 500, {10, 10, 10}));
        auto *box = child<QScrollArea>("pictureScrollArea");
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QVERIFY(box->horizontalScrollBar()->maximum() > 0);
        QVERIFY(box->verticalScrollBar()->maximum() > 0);
        openPicture(Picture::filled(20, 20, {10, 10, 10}));
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(box->verticalScrollBar()->maximum(), 0);
    }

    void inspectorShowsPixelUnderMouse_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("labels"); // column, row, R, G, B
        // The labels count from 1 while the positions count from 0, so the pixel at (4, 3) reads
        // as column 5, row 4.
        QTest::newRow("top-left") << QPoint(0, 0) << latin({"1", "1", "1", "2", "3"});
        QTest::newRow("bottom-right") << QPoint(4, 3) << latin({"5", "4", "200", "100", "50"});
        QTest::newRow("red") << QPoint(2, 1) << latin({"3", "2", "255", "0", "0"});
    }
    void inspectorShowsPixelUnderMouse()
    {
        QFETCH(QPoint, at);
        QFETCH(QStringList, labels);
        openPicture(inspectorPicture());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

        // Through the window, as the platform reports a move (QTest would
        // take a widget position of (0, 0) for "the centre").
        QTest::mouseMove(m_form->windowHandle(), child<QWidget>("workingPictureView")->mapTo(m_form.get(), at));

        const QStringList shown = {text("columnLabel"), text("rowLabel"), text("redLabel"), text("greenLabel"), text("blueLabel")};
        QCOMPARE(shown, labels);
        const QColor expected(labels[2].toInt(), labels[3].toInt(), labels[4].toInt());
        QCOMPARE(m_form->swatchColor(), std::optional<QColor>(expected));

        // The swatch is part of what the client area paints: a fresh
        // rendering (as after being covered) still shows it.
        const QImage client = m_form->centralWidget()->grab().toImage();
        const QRect r = m_form->swatchRect();
        // The swatch is a black frame one pixel wide around the color. QRect counts its right and
        // bottom edges as inside: the rectangle at (500, 139) of 55 by 15 ends at (554, 153),
        // which is still frame, and one pixel further right must not be black. Widget and image
        // coordinates agree like this at a device pixel ratio of 1.
        QCOMPARE(client.pixelColor(r.topLeft()), QColor(Qt::black));
        QCOMPARE(client.pixelColor(r.bottomRight()), QColor(Qt::black));
        QCOMPARE(client.pixelColor(r.center()), expected);
        QCOMPARE(client.pixelColor(r.left() + 1, r.top() + 1), expected);
        QVERIFY(client.pixelColor(r.right() + 1, r.center().y()) != QColor(Qt::black));
        keepShot(m_form.get(), QStringLiteral("main-inspector-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    void dragOutsideIsNotClamped()
    {
        openPicture(inspectorPicture());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        auto *image1 = child<QWidget>("workingPictureView");

        // The button has to be held for the moves that follow. Qt keeps sending mouse moves to the
        // widget in which the press happened, also when the pointer has left it, and that is how
        // positions outside the picture reach the view.
        QTest::mousePress(image1, Qt::LeftButton, {}, QPoint(1, 1));
        struct Case {
            QPoint at;
            const char *column;
            const char *row;
        };
        // The labels show the position plus one with no limit at the edges: (-3, 2) gives -2 and
        // 3, (9, 30) gives 10 and 31, and (2, -1) gives 3 and 0. All three points lie outside the
        // 5 by 4 picture and read as white, a color that none of its pixels has.
        for (const Case &c : {Case{{-3, 2}, "-2", "3"}, Case{{9, 30}, "10", "31"}, Case{{2, -1}, "3", "0"}}) {
            QTest::mouseMove(image1, c.at);
            QCOMPARE(text("columnLabel"), QString::fromLatin1(c.column));
            QCOMPARE(text("rowLabel"), QString::fromLatin1(c.row));
            QCOMPARE(text("redLabel") + text("greenLabel") + text("blueLabel"), QStringLiteral("255255255"));
            QCOMPARE(m_form->swatchColor(), std::optional<QColor>(QColor(255, 255, 255)));
        }
        QTest::mouseRelease(image1, Qt::LeftButton, {}, QPoint(2, -1));
    }

    void inspectorReadsThePictureTheModeNames()
    {
        openPicture(inspectorPicture());
        // Mode switched to the stretched view without applying it: the
        // working picture is still shown, but the stretched view is read.
        m_ws->setStretchedPicture(Picture::filled(3, 3, {0, 255, 255}));
        m_ws->setResizeMode(1);
        // At this position the working picture is red and the stretched one is cyan, so the text
        // tells which of the two was read.
        m_form->inspectPixel(2, 1);
        QCOMPARE(text("redLabel") + QLatin1Char(',') + text("greenLabel") + QLatin1Char(',') + text("blueLabel"),
                 QStringLiteral("0,255,255"));
        // An empty stretched view reads white everywhere.
        m_ws->setStretchedPicture(Picture());
        m_form->inspectPixel(0, 0);
        QCOMPARE(m_form->swatchColor(), std::optional<QColor>(QColor(255, 255, 255)));
    }

    void csvExportWritesTheExactBytes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("bytes");
        // In the mode for names a color without a name leaves its field empty, so (10, 20, 30)
        // shows as two commas in a row. Mode 2 writes the numbers of every pixel. In both modes
        // each row ends with CR LF, the last one included.
        QTest::newRow("names") << 0 << QByteArray("\x90\xD4,,\x8D\x95\r\n\x94\x92,\x94\x92,\x94\x92\r\n");
        QTest::newRow("values")
            << 2 << QByteArray("(255-0-0),(10-20-30),(0-0-0)\r\n(255-255-255),(255-255-255),(255-255-255)\r\n");
    }
    void csvExportWritesTheExactBytes()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, bytes);
        Picture p = Picture::filled(3, 2, {255, 255, 255});
        p.setPixel(0, 0, {255, 0, 0});
        p.setPixel(1, 0, {10, 20, 30});
        p.setPixel(2, 0, {0, 0, 0});
        openPicture(p);
        m_ws->setColorTextMode(mode);
        const QString csv = path(QStringLiteral("out.csv"));
        // The 500 bytes are longer than either expected result, so writing over the start of the
        // old file without cutting it off would leave a tail and fail the comparison.
        writeFile(csv, QByteArray(500, 'x')); // replaced, not appended to
        m_dialogs->files.push_back({csv, 1});

        trigger("csvExportAction");

        QVERIFY(m_dialogs->errors().isEmpty());
        // This reference is used only until the next trigger, which appends another record and may
        // move the earlier ones. After that trigger the last record is fetched again.
        const auto &asked = m_dialogs->asked.back();
        QCOMPARE(asked.kind, QStringLiteral("save"));
        QCOMPARE(asked.text, QStringLiteral("csvファイル|*.csv"));
        QCOMPARE(asked.suffix, QStringLiteral("csv"));
        QVERIFY(asked.initialPath.isEmpty());
        QCOMPARE(readFile(csv), bytes);

        // The next export offers the last name again.
        trigger("csvExportAction");
        QCOMPARE(m_dialogs->asked.back().initialPath, csv);
    }

    void cancelledCsvExportWritesNothing()
    {
        openPicture(inspectorPicture());
        const QString existing = path(QStringLiteral("keep.csv"));
        writeFile(existing, "old");
        trigger("csvExportAction"); // no scripted answer: cancelled
        QCOMPARE(m_dialogs->asked.back().kind, QStringLiteral("save"));
        QCOMPARE(readFile(existing), QByteArray("old"));
        // QDir sorts names by default, so the expected order is fixed: in.bmp comes from
        // openPicture() and keep.csv from this test. Any further file would mean that the
        // cancelled export wrote something.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), latin({"in.bmp", "keep.csv"}));
        // The conversion ran before the dialog all the same.
        QCOMPARE(m_ws->colorTextGrid().width(), 5);
    }

    // Before any picture is opened, the commands that need one say so
    // instead of writing an empty file or showing an empty window; after a
    // restore with nothing opened the same holds.
    void commandsWithoutPictureSaySo_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("restoredFirst");
        // The expected texts come from the message functions and not from literals, so they follow
        // the language that initTestCase() installed before the rows are built.
        const QString noPicture = tesserin::msg::noPictureOpen();
        QTest::newRow("csv export") << QByteArray("csvExportAction") << noPicture << false;
        QTest::newRow("csv export after restore") << QByteArray("csvExportAction") << noPicture << true;
        QTest::newRow("color text viewer") << QByteArray("colorTextViewerAction") << noPicture << false;
        QTest::newRow("picture print") << QByteArray("printAction") << tesserin::msg::noPictureToPrint() << false;
    }
    void commandsWithoutPictureSaySo()
    {
        QFETCH(QByteArray, action);
        QFETCH(QString, message);
        QFETCH(bool, restoredFirst);
        QWidget viewer;
        QWidget printWindow;
        // Plain widgets are registered as the viewer and the print window, so the test can see
        // whether the command shows one of them in spite of the missing picture.
        m_form->setWindows(nullptr, nullptr, nullptr, nullptr, &viewer, &printWindow);
        if (restoredFirst)
            child<QPushButton>("restoreButton")->click();
        const QString csv = path(QStringLiteral("empty.csv"));
        // An answer is queued on purpose although no file dialog is expected. Should the export
        // ask for a name after all, it gets one, and the check for the file's absence below
        // notices.
        m_dialogs->files.push_back({csv, 1});
        trigger(action.constData());
        QCOMPARE(m_dialogs->messages(), QStringList{message});
        QVERIFY(m_dialogs->errors().isEmpty());
        // The one record is the message box itself, so this count rules out a file dialog before
        // or after it.
        QCOMPARE(m_dialogs->asked.size(), size_t(1)); // no file dialog
        QVERIFY(!QFile::exists(csv));
        QVERIFY(!viewer.isVisible());
        QVERIFY(!printWindow.isVisible());
        // The two widgets live on this function's stack, so the window has to let go of their
        // addresses before they are destroyed.
        m_form->setWindows(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    void csvExportFailureIsShown()
    {
        openPicture(inspectorPicture());
        // The dialog accepts the name, but its folder does not exist, so it is the writing that
        // fails. This has to end in exactly one error box.
        m_dialogs->files.push_back({path(QStringLiteral("no/such/folder/x.csv")), 1});
        trigger("csvExportAction");
        QCOMPARE(m_dialogs->errors().size(), 1);
    }

    // The road a user takes: open, change, restore, export, save as.
    void openRestoreExportSave()
    {
        Picture p = Picture::filled(4, 2, {250, 10, 10});
        p.setPixel(3, 1, {0, 0, 0});
        openPicture(p);
        child<QRadioButton>("eightColorsRadio")->click(); // ８色
        child<QPushButton>("reduceButton")->click();
        // With eight colors every channel becomes either 0 or 255: 250 goes up to 255 and both
        // tens go down to 0. Restore then has to bring back exactly (250, 10, 10).
        QCOMPARE(m_ws->workingPicture().pixel(0, 0), (Rgb{255, 0, 0}));
        child<QPushButton>("restoreButton")->click();
        QCOMPARE(m_ws->workingPicture().pixel(0, 0), (Rgb{250, 10, 10}));

        // The export has to see the restored picture. (250, 10, 10) is close to red but gets no
        // name, so four unnamed pixels make a row of three commas, and only the black pixel at (3,
        // 1) fills a field.
        const QString csv = path(QStringLiteral("road.csv"));
        m_dialogs->files.push_back({csv, 1});
        trigger("csvExportAction");
        // Restored, so only the black pixel has a name.
        QCOMPARE(readFile(csv), QByteArray(",,,\r\n,,,\x8D\x95\r\n"));

        const QString saved = path(QStringLiteral("road.bmp"));
        m_dialogs->files.push_back({saved, 1});
        trigger("saveAsAction");
        QVERIFY(m_dialogs->errors().isEmpty());
        const auto &asked = m_dialogs->asked.back();
        // The save dialog has no entry for all pictures, so its numbers are one lower than those
        // of the open dialog: 1 BMP, 2 JPEG, 3 PNG.
        QCOMPARE(asked.text, QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEGファイル(*jpg)|*.jpg|PNGファイル(*png)|*.png"));
        QCOMPARE(asked.suffix, QStringLiteral("bmp"));
        QVERIFY(tesserin::readPicture(saved, PictureFormat::Bmp) == p);

        // Saved again as JPEG: the dialog remembers entry 2 for next time.
        m_dialogs->files.push_back({path(QStringLiteral("road.jpg")), 2});
        trigger("saveAsAction");
        // Only the width is compared, since JPEG does not give back the exact pixels. The save
        // command after it has no scripted answer; it is cancelled and serves to record what the
        // dialog would start on.
        QCOMPARE(tesserin::readPicture(path(QStringLiteral("road.jpg")), PictureFormat::Jpeg).width(), 4);
        trigger("saveAsAction");
        QCOMPARE(m_dialogs->asked.back().filterIndex, 2);
        QCOMPARE(m_dialogs->asked.back().initialPath, path(QStringLiteral("road.jpg")));

    }

    // The name's extension decides the format; the dialog's entry only
    // decides for a name without one.
    void saveFormatFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("format");
        // The index uses the numbering of the save dialog, and in the first four rows it
        // contradicts the extension. The last two rows have no extension that names a format, so
        // there the entry decides. The row with .JPEG also shows that upper case is accepted.
        QTest::newRow(".bmp under the png entry") << QStringLiteral("a.bmp") << 3 << QByteArray("BM") << int(PictureFormat::Bmp);
        QTest::newRow(".png under the bmp entry") << QStringLiteral("a.png") << 1 << QByteArray("\x89PNG") << int(PictureFormat::Png);
        QTest::newRow(".JPEG under the bmp entry") << QStringLiteral("a.JPEG") << 1 << QByteArray("\xFF\xD8") << int(PictureFormat::Jpeg);
        QTest::newRow(".jpg under the png entry") << QStringLiteral("a.jpg") << 3 << QByteArray("\xFF\xD8") << int(PictureFormat::Jpeg);
        QTest::newRow("no extension, png entry") << QStringLiteral("a") << 3 << QByteArray("\x89PNG") << int(PictureFormat::Png);
        QTest::newRow("other extension, jpeg entry") << QStringLiteral("a.pic") << 2 << QByteArray("\xFF\xD8") << int(PictureFormat::Jpeg);
    }
    void saveFormatFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(int, filterIndex);
        QFETCH(QByteArray, magic);
        QFETCH(int, format);
        const Picture p = inspectorPicture();
        openPicture(p);
        m_dialogs->files.push_back({path(name), filterIndex});
        trigger("saveAsAction");
        QVERIFY(m_dialogs->errors().isEmpty());
        // The file is read back under the very name that was queued. For the row "a" this shows
        // that the window writes to the chosen name and adds no extension to it. The first bytes
        // prove the format independently of the reader used on the next line.
        QCOMPARE(readFile(path(name)).left(magic.size()), magic);
        const Picture saved = tesserin::readPicture(path(name), PictureFormat(format));
        QCOMPARE(saved.width(), 5);
        if (PictureFormat(format) != PictureFormat::Jpeg)
            QVERIFY(saved == p);
    }

    // The inspector reads the picture pixel under the mouse whatever the
    // zoom: the pixel's first and last screen pixels both name it.
    void inspectorReadsThePixelAtAnyZoom_data()
    {
        QTest::addColumn<QString>("zoomSteps"); // "+" zoom in, "-" zoom out, "f" fit
        QTest::addColumn<double>("zoom");
        // The rows walk the zoom steps from 1:1: one step gives 2, two give 3, five give 8 and six
        // give 12, from which one step out returns to 8. Changing the steps means changing these
        // numbers too.
        QTest::newRow("1:1") << QString() << 1.0;
        QTest::newRow("x2") << QStringLiteral("+") << 2.0;
        QTest::newRow("x3") << QStringLiteral("++") << 3.0;
        QTest::newRow("x8") << QStringLiteral("+++++") << 8.0;
        QTest::newRow("x12 and back to x8") << QStringLiteral("++++++-") << 8.0;
        // The fitted zoom comes from the box's room, worked out below.
        QTest::newRow("fit") << QStringLiteral("f") << 0.0;
    }
    void inspectorReadsThePixelAtAnyZoom()
    {
        QFETCH(QString, zoomSteps);
        QFETCH(double, zoom);
        openPicture(inspectorPicture());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        for (QChar step : zoomSteps)
            trigger(step == QLatin1Char('+') ? "zoomInAction" : step == QLatin1Char('-') ? "zoomOutAction" : "fitToWindowAction");
        auto *view = child<PictureView>("workingPictureView");
        if (zoomSteps == QStringLiteral("f")) {
            const QSize room = child<QScrollArea>("pictureScrollArea")->maximumViewportSize();
            // The smaller ratio wins, so that the whole picture fits. A room of 400 by 380, for
            // example, gives 80 by width and 95 by height, hence 80. The room is the viewport's
            // size without scroll bars, because a fitted picture needs none.
            zoom = std::min(room.width() / 5.0, room.height() / 4.0);
            QVERIFY(zoom > 50);
        }
        QCOMPARE(m_form->zoom(), zoom);
        // The sides are rounded up so that at a fractional zoom the partly covered last column and
        // row still belong to the view. Rounding down could cut off screen pixels that the loop
        // below points at.
        QCOMPARE(view->size(), QSize(int(std::ceil(5 * zoom)), int(std::ceil(4 * zoom))));
        struct Case {
            QPoint pixel;
            const char *shown;
        };
        for (const Case &c : {Case{{0, 0}, "1,1,1,2,3"}, Case{{4, 3}, "5,4,200,100,50"}, Case{{2, 1}, "3,2,255,0,0"},
                              Case{{1, 1}, "2,2,128,128,128"}}) {
            // The first and the last screen pixel inside the picture pixel.
            const QPoint first(int(std::ceil(c.pixel.x() * zoom)), int(std::ceil(c.pixel.y() * zoom)));
            // The last screen pixel is the one before the next picture pixel's first. At zoom 3,
            // column 2 runs from 6 to 9 - 1 = 8. At a fitted zoom of 81.6, column 1 runs from
            // ceil(81.6) = 82 to ceil(163.2) - 1 = 163, and both divided by 81.6 still round down
            // to 1.
            const QPoint last(int(std::ceil((c.pixel.x() + 1) * zoom)) - 1, int(std::ceil((c.pixel.y() + 1) * zoom)) - 1);
            for (const QPoint at : {first, last}) {
                QTest::mouseMove(m_form->windowHandle(), view->mapTo(m_form.get(), at));
                QCOMPARE(inspectorTexts(), QString::fromLatin1(c.shown));
            }
        }
        keepShot(m_form.get(), QStringLiteral("main-zoom-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    // The mapping itself, at zooms that are not whole numbers.
    void pixelAtFloorsTheScaledPoint_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPoint>("pixel");
        // The result is the point divided by the zoom and rounded down: 3.0 / 0.5 = 6, and 5.99 /
        // 3 = 1.99 gives 1. Left of the picture, rounding down differs from cutting off the
        // fraction: -0.5 / 2 = -0.25 has to give -1, since 0 would name a pixel inside the
        // picture.
        QTest::newRow("1:1") << QPointF(4.5, 3.0) << 1.0 << QPoint(4, 3);
        QTest::newRow("half, odd") << QPointF(3.0, 1.0) << 0.5 << QPoint(6, 2);
        QTest::newRow("two thirds, edge") << QPointF(2.0, 1.99) << 2.0 / 3 << QPoint(3, 2);
        QTest::newRow("x3 just before the next") << QPointF(5.99, 6.0) << 3.0 << QPoint(1, 2);
        QTest::newRow("left of the picture") << QPointF(-0.5, -3.0) << 2.0 << QPoint(-1, -2);
    }
    void pixelAtFloorsTheScaledPoint()
    {
        QFETCH(QPointF, at);
        QFETCH(double, zoom);
        QFETCH(QPoint, pixel);
        // The mapping is a static function of the point and the zoom, so it can be checked here
        // without showing a window or moving the mouse.
        QCOMPARE(PictureView::pixelAt(at, zoom), pixel);
    }

    // Zoom in and out walk whole steps and stop at both ends; 等倍 and a new
    // picture under "fit" behave as the menu says.
    void zoomStepsAndFit()
    {
        openPicture(inspectorPicture());
        // Thirty steps are more than there are between 1 and the upper end, so the surplus ones
        // have to change nothing. The second loop starts at 32 and needs its thirty to cover the
        // whole range down to 1/16; with many more zoom steps the count would have to grow.
        for (int i = 0; i < 30; ++i)
            trigger("zoomInAction");
        QCOMPARE(m_form->zoom(), 32.0);
        for (int i = 0; i < 30; ++i)
            trigger("zoomOutAction");
        QCOMPARE(m_form->zoom(), 1.0 / 16);
        trigger("actualSizeAction");
        QCOMPARE(m_form->zoom(), 1.0);
        QCOMPARE(child<QWidget>("pictureScrollContents")->size(), QSize(5, 4));

        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        // "Fit" is a checked state that lasts, not a single zoom change: the picture opened next
        // is fitted without another trigger.
        trigger("fitToWindowAction");
        QVERIFY(child<QAction>("fitToWindowAction")->isChecked());
        // A large picture opened under "fit" fits without scroll bars.
        openPicture(Picture::filled(2000, 1000, {10, 10, 10}));
        auto *box = child<QScrollArea>("pictureScrollArea");
        QVERIFY(m_form->zoom() < 1);
        QCOMPARE(box->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(box->verticalScrollBar()->maximum(), 0);
        // For a picture of 2000 by 1000 in a box about 410 by 393 the width is the tighter side,
        // roughly 0.2 against 0.39. The view therefore fills the room's width exactly and leaves
        // part of the height free.
        QCOMPARE(child<QWidget>("workingPictureView")->width(), box->maximumViewportSize().width());
        keepShot(m_form.get(), QStringLiteral("main-fit-large"));
        // A zoom step leaves "fit".
        trigger("zoomInAction");
        QVERIFY(!child<QAction>("fitToWindowAction")->isChecked());
    }

    // A newly opened picture starts with an empty inspector, not the values
    // read from the picture before it.
    void inspectorEmptiedByANewPicture()
    {
        openPicture(inspectorPicture());
        m_form->inspectPixel(2, 1);
        QCOMPARE(inspectorTexts(), QStringLiteral("3,2,255,0,0"));
        // This overwrites in.bmp, so the file opened by name below holds the 3 by 3 picture. That
        // is why the last check expects the values 9, 9, 9 and not those of the first picture.
        openPicture(Picture::filled(3, 3, {9, 9, 9}));
        QCOMPARE(inspectorTexts(), QStringLiteral(",,,,"));
        QVERIFY(!m_form->swatchColor());
        // Also when opened by name.
        m_form->inspectPixel(0, 0);
        m_form->openPictureFile(path(QStringLiteral("in.bmp")));
        QCOMPARE(inspectorTexts(), QStringLiteral(",,,,"));
        // A file that fails to open changes nothing, the inspector included.
        m_form->inspectPixel(0, 0);
        // No file of this name was written, so the open fails. The inspector must keep the reading
        // taken just before, which means it may be emptied only once a new picture has been read.
        m_form->openPictureFile(path(QStringLiteral("none.bmp")));
        QCOMPARE(inspectorTexts(), QStringLiteral("1,1,9,9,9"));
    }

    // With a palette picked, the reduction controls name it and its size
    // instead of 白黒 / ８色, and 実行 reduces to it.
    void showsThePaletteTheReductionUses()
    {
        auto *label = child<QLabel>("paletteLabel");
        QVERIFY(!label->isVisibleTo(m_form.get()));
        QVERIFY(child<QRadioButton>("eightColorsRadio")->isVisibleTo(m_form.get()));

        using tesserin::PaletteEntry;
        // Nothing is called on the window here. It has to follow the change in the workspace by
        // itself, as the checks right after this call require.
        m_ws->setPalette(std::make_shared<const tesserin::Palette>(
            QStringLiteral("タイル"), std::vector<PaletteEntry>{PaletteEntry({0, 0, 0}, QStringLiteral("黒")),
                                                               PaletteEntry({0, 0, 200}, QStringLiteral("紺")),
                                                               PaletteEntry({255, 255, 255}, QStringLiteral("白"))}));
        QVERIFY(label->isVisibleTo(m_form.get()));
        QCOMPARE(label->text(), QStringLiteral("タイル\n3色"));
        QVERIFY(!child<QRadioButton>("eightColorsRadio")->isVisibleTo(m_form.get()));
        QVERIFY(!child<QRadioButton>("blackWhiteRadio")->isVisibleTo(m_form.get()));
        QVERIFY(child<QPushButton>("reduceButton")->toolTip().contains(QStringLiteral("タイル")));
        keepShot(m_form.get(), QStringLiteral("main-palette"));

        openPicture(Picture::filled(2, 1, {10, 10, 190}));
        child<QPushButton>("reduceButton")->click();
        // The squared RGB distance of (10, 10, 190) is 100 + 100 + 100 = 300 to (0, 0, 200) and
        // 36300 to black, with white further still, so the nearest entry is clear. The blue of 200
        // can come only from the palette, because the eight colors use 0 and 255.
        QCOMPARE(m_ws->workingPicture().pixel(0, 0), (Rgb{0, 0, 200}));

        // A null palette means that none is picked. The radio buttons and the general tooltip have
        // to return, and the label has to disappear.
        m_ws->setPalette(nullptr);
        QVERIFY(!label->isVisibleTo(m_form.get()));
        QVERIFY(child<QRadioButton>("eightColorsRadio")->isVisibleTo(m_form.get()));
        QCOMPARE(child<QPushButton>("reduceButton")->toolTip(), QStringLiteral("各ピクセルの色を８色に変換し表示します"));
    }

    // 元に戻す and やり直し through the menu: each command comes back
    // exactly, the entries are enabled only with a step to take, and opening
    // a picture starts afresh.
    void undoAndRedoThroughTheMenu()
    {
        auto *undo = child<QAction>("undoAction");
        auto *redo = child<QAction>("redoAction");
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QVERIFY(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Y"))));

        const Picture opened = inspectorPicture();
        openPicture(opened);
        // Opening a picture is not a step that can be undone; the history begins with the first
        // command after it.
        QVERIFY(!undo->isEnabled());
        child<QRadioButton>("eightColorsRadio")->click();
        child<QPushButton>("reduceButton")->click();
        // The event loop gets a turn after each command, as it would between two clicks of a user,
        // before the state of the undo entries is read.
        QCoreApplication::processEvents();
        const Picture reduced = m_ws->workingPicture();
        QVERIFY(!(reduced == opened));
        child<QPushButton>("grayButton")->click();
        QCoreApplication::processEvents();
        QVERIFY(undo->isEnabled());

        trigger("undoAction");
        QVERIFY(m_ws->workingPicture() == reduced);
        trigger("undoAction");
        QVERIFY(m_ws->workingPicture() == opened);
        // Two undos use up the history although three controls were clicked: choosing the radio
        // button changes a setting and makes no step of its own.
        QVERIFY(!undo->isEnabled());
        QVERIFY(redo->isEnabled());
        trigger("redoAction");
        QVERIFY(m_ws->workingPicture() == reduced);
        // The view shows what undo put back.
        QCOMPARE(child<QWidget>("workingPictureView")->size(), QSize(5, 4));

        // At this point one step can be undone and one redone, the gray one. Opening has to clear
        // both directions, which the two checks below could not show if either list were already
        // empty.
        openPicture(Picture::filled(3, 3, {1, 1, 1}));
        QCoreApplication::processEvents();
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QCOMPARE(text("sizeLabel"), QStringLiteral("3×3"));
    }

    // A project saved by the window opens the same picture with the same
    // settings in a fresh window, and reducing and exporting there gives
    // the same bytes; a picture changed or moved since is refused, naming
    // it, and nothing changes.
    void projectRoundTripAndRefusal()
    {
        Picture p = inspectorPicture();
        openPicture(p, PictureFormat::Png);
        child<QRadioButton>("diffusionRadio")->click();
        child<QRadioButton>("eightColorsRadio")->click();
        m_ws->setColorTextMode(2);
        const QString project = path(QStringLiteral("day.tesserin"));
        m_dialogs->files.push_back({project, 1});
        trigger("saveProjectAction");
        QVERIFY2(m_dialogs->errors().isEmpty(), qPrintable(m_dialogs->errors().join(QLatin1Char('\n'))));
        const QByteArray json = readFile(project);
        // The checks search the raw text, so they depend on the spacing of the written JSON as
        // well as on its keys. The version is a number there, while the color count and the text
        // mode are strings.
        QVERIFY(json.contains("\"version\": 2"));
        QVERIFY(json.contains("\"reduce\": \"diffusion\""));
        QVERIFY(json.contains("\"colors\": \"8\""));
        QVERIFY(json.contains("\"mode\": \"2\""));
        // The reduction happens after the project was saved, so the project holds the settings and
        // not the result. The second window has to run the reduction itself to arrive at the same
        // CSV bytes.
        child<QPushButton>("reduceButton")->click();
        m_dialogs->files.push_back({path(QStringLiteral("first.csv")), 1});
        trigger("csvExportAction");

        // A second, independent set plays the next session. The window is declared last so that it
        // is destroyed first. The helper child() searches m_form alone, which is why the controls
        // are looked up directly below.
        tesserin::Workspace ws;
        ScriptedDialogs dialogs;
        MainWindow next(ws, dialogs);
        dialogs.files.push_back({project, 1});
        next.openProject();
        QVERIFY2(dialogs.errors().isEmpty(), qPrintable(dialogs.errors().join(QLatin1Char('\n'))));
        QVERIFY(ws.workingPicture() == p);
        QCOMPARE(ws.colorTextMode(), 2);
        QVERIFY(next.findChild<QRadioButton *>(QStringLiteral("diffusionRadio"))->isChecked());
        QVERIFY(next.findChild<QRadioButton *>(QStringLiteral("eightColorsRadio"))->isChecked());
        next.findChild<QPushButton *>(QStringLiteral("reduceButton"))->click();
        dialogs.files.push_back({path(QStringLiteral("again.csv")), 1});
        next.exportCsv();
        QCOMPARE(readFile(path(QStringLiteral("again.csv"))), readFile(path(QStringLiteral("first.csv"))));

        struct Case {
            const char *name;
            std::function<void()> change;
            QString words;
        };
        const QString source = path(QStringLiteral("in.png"));
        // Both changes act on the same in.png, one after the other: the second renames the file
        // that the first has rewritten. The new content keeps the size of 5 by 4, so a check of
        // the dimensions alone would not notice the change.
        const Case cases[] = {
            {"changed", [&] { tesserin::writePicture(source, Picture::filled(5, 4, {0, 0, 0}), PictureFormat::Png); },
             QStringLiteral("変更されています")},
            {"moved", [&] { QFile::rename(source, path(QStringLiteral("moved.png"))); }, QStringLiteral("見つかりません")},
        };
        for (const Case &c : cases) {
            // Each case gets a workspace and a window of its own, so an empty working picture at
            // the end means that the refused project brought nothing in.
            c.change();
            tesserin::Workspace other;
            ScriptedDialogs otherDialogs;
            MainWindow window(other, otherDialogs);
            dialogs.files.clear();
            otherDialogs.files.push_back({project, 1});
            window.openProject();
            QCOMPARE(otherDialogs.errors().size(), 1);
            QVERIFY2(otherDialogs.errors().front().contains(source), c.name);
            QVERIFY2(otherDialogs.errors().front().contains(c.words), c.name);
            QVERIFY2(other.workingPicture().isEmpty(), c.name);
        }
        // Without a picture there is nothing to record.
        tesserin::Workspace empty;
        ScriptedDialogs emptyDialogs;
        MainWindow fresh(empty, emptyDialogs);
        // With no picture the command stops at the message: it is the only request recorded, so no
        // file name was asked for.
        fresh.saveProject();
        QCOMPARE(emptyDialogs.messages(), QStringList{tesserin::msg::noPictureOpen()});
        QCOMPARE(emptyDialogs.asked.size(), size_t(1));
    }

    // The reduction choice, the zoom mode and the dialogs' places come back
    // in a window built from the saved settings.
    void settingsComeBackNextStart()
    {
        const QString ini = path(QStringLiteral("settings.ini"));
        {
            openPicture(inspectorPicture());
            child<QRadioButton>("diffusionRadio")->click();
            child<QRadioButton>("eightColorsRadio")->click();
            trigger("fitToWindowAction");
            m_dialogs->files.push_back({path(QStringLiteral("out.png")), 3});
            trigger("saveAsAction");
            // The settings object ends with this block, and its destructor writes pending values
            // to the file. The read further down, through another object, therefore finds them on
            // disk.
            QSettings settings(ini, QSettings::IniFormat);
            m_form->saveSettings(settings);
        }
        tesserin::Workspace ws;
        ScriptedDialogs dialogs;
        MainWindow next(ws, dialogs);
        next.restoreSettings(QSettings(ini, QSettings::IniFormat));
        QVERIFY(next.findChild<QRadioButton *>(QStringLiteral("diffusionRadio"))->isChecked());
        QVERIFY(next.findChild<QRadioButton *>(QStringLiteral("eightColorsRadio"))->isChecked());
        QVERIFY(next.findChild<QAction *>(QStringLiteral("fitToWindowAction"))->isChecked());
        // Both commands find no scripted answer and are cancelled. They are called to record what
        // the dialogs would start on, the open request at index 0 and the save request at index 1,
        // so their order matters.
        next.openPicture();
        next.savePictureAs();
        QCOMPARE(dialogs.asked.at(0).initialPath, path(QStringLiteral("in.bmp")));
        QCOMPARE(dialogs.asked.at(1).initialPath, path(QStringLiteral("out.png")));
        QCOMPARE(dialogs.asked.at(1).filterIndex, 3);

        // Settings of nothing, or out of range, give the start state.
        QSettings odd(path(QStringLiteral("odd.ini")), QSettings::IniFormat);
        // Neither value names an existing choice. The method falls back to the simple one, while
        // the filter 99 ends up as 4, the last entry of the open dialog.
        odd.setValue(QStringLiteral("main/method"), 7);
        odd.setValue(QStringLiteral("main/openFilter"), 99);
        MainWindow fresh(ws, dialogs);
        fresh.restoreSettings(odd);
        QVERIFY(fresh.findChild<QRadioButton *>(QStringLiteral("simpleRadio"))->isChecked());
        fresh.openPicture();
        QCOMPARE(dialogs.asked.back().filterIndex, 4);
    }

    void exitClosesEveryWindow()
    {
        // This window has no parent, so closing the main window would not take it along. It
        // disappears because the exit command closes the windows handed over with setWindows().
        QWidget other;
        m_form->setWindows(&other, nullptr, nullptr, nullptr, nullptr, nullptr);
        m_form->show();
        other.show();
        trigger("exitAction");
        QVERIFY(!m_form->isVisible());
        QVERIFY(!other.isVisible());
    }

    void progressAppearsOnlyForLongCommands_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("export") << true;
        QTest::newRow("reduction") << false;
    }
    void progressAppearsOnlyForLongCommands()
    {
        QFETCH(bool, cancellable);
        {
            // The callback returns true for "go on". All 101 reports are expected to be over
            // before the delay has passed, so no dialog may appear. The block ends this object
            // before the slow one is made, and the search for a progress dialog below can then
            // find only the second one's.
            tesserin::CommandProgress quick(m_form.get(), QStringLiteral("短い"), cancellable);
            const tesserin::Progress report = quick.callback();
            for (int i = 0; i <= 100; ++i)
                QVERIFY(report(i, 100));
            QVERIFY(!quick.dialogShown());
        }

        tesserin::CommandProgress slow(m_form.get(), QStringLiteral("長い"), cancellable);
        const tesserin::Progress report = slow.callback();
        QElapsedTimer clock;
        clock.start();
        // Reports progress, as a long command does, until the condition holds
        // or the callback says stop.
        int done = 0;
        bool goesOn = true;
        // Reporting stops when the condition holds, when the callback says stop, or after five
        // seconds, so a dialog that does not appear fails the test instead of hanging it. The
        // short wait lets events run and time pass between the reports.
        const auto reportUntil = [&](const auto &condition) {
            QElapsedTimer waited;
            waited.start();
            while (goesOn && !condition() && waited.elapsed() < 5000) {
                goesOn = report(++done, 1000);
                QTest::qWait(1);
            }
        };
        reportUntil([&] { return slow.dialogShown(); });
        QVERIFY(goesOn);
        QVERIFY(slow.dialogShown());
        QVERIFY(clock.elapsed() >= tesserin::CommandProgress::delayMs);
        auto *dialog = m_form->findChild<QProgressDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The one push button a progress dialog has is its cancel button, so its presence must
        // match the row: there for the export, missing for the reduction.
        QCOMPARE(dialog->findChild<QPushButton *>() != nullptr, cancellable);

        dialog->cancel();
        // The callback looks at the dialog only now and then. Cancelling
        // clears the count the dialog shows; once it shows one again, the
        // callback has looked since the cancel.
        const int shownAtCancel = dialog->value();
        reportUntil([&] { return dialog->value() != shownAtCancel; });
        QVERIFY2(dialog->value() != shownAtCancel, "the callback did not look at the dialog again after the cancel");
        // The dialog can be cancelled from code even where it offers no button. For a command that
        // cannot be cancelled this must have no effect: the callback goes on returning true and no
        // cancel is recorded.
        QCOMPARE(goesOn, !cancellable);
        QCOMPARE(slow.wasCancelled(), cancellable);
    }

    // The views follow the workspace's signals: every command that changes
    // the working picture shows the change, with no refresh of its own.
    void viewShowsEveryCommandsResult()
    {
        openPicture(inspectorPicture());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        auto *image1 = child<QWidget>("workingPictureView");
        // This renders the view afresh and reads one pixel. The zoom is 1:1 here, so a position in
        // the view is also the position in the picture.
        const auto shown = [image1](int x, int y) { return image1->grab().toImage().pixelColor(x, y); };
        QCOMPARE(shown(2, 1), QColor(255, 0, 0));

        // The restore between the two other commands matters, because gray works on the current
        // picture and would find just black after the reduction. Gray is the mean of the channels:
        // (255 + 0 + 0) / 3 = 85 and (1 + 2 + 3) / 3 = 2.
        struct Step {
            const char *button;
            QColor at21; // the red pixel at (2, 1)
            QColor at00; // the (1, 2, 3) pixel at (0, 0)
        };
        // Black and white by the simple method, the opened picture again,
        // then gray.
        for (const Step &step : {Step{"reduceButton", QColor(0, 0, 0), QColor(0, 0, 0)},
                                 Step{"restoreButton", QColor(255, 0, 0), QColor(1, 2, 3)},
                                 Step{"grayButton", QColor(85, 85, 85), QColor(2, 2, 2)}}) {
            child<QPushButton>(step.button)->click();
            QVERIFY2(m_dialogs->errors().isEmpty(), step.button);
            QCOMPARE(shown(2, 1), step.at21);
            QCOMPARE(shown(0, 0), step.at00);
        }

        // A newly opened picture of another size replaces the shown one.
        openPicture(Picture::filled(9, 7, {0, 0, 255}));
        QCOMPARE(image1->size(), QSize(9, 7));
        // This is the last pixel of the 9 by 7 picture, outside the area of the former 5 by 4 one,
        // so it shows blue only if the view has grown and been painted anew.
        QCOMPARE(shown(8, 6), QColor(0, 0, 255));
        QCOMPARE(child<QWidget>("pictureScrollContents")->size(), QSize(9, 7));
    }

    // The faces the layouts and the printed chart name reach the IPA faces.
    void windowsFacesMapOntoIpaFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("ipa");
        // Qt looks up substitutes by the exact family name apart from case, so every spelling in
        // use needs its own entry: with and without the space, and with the "@" that marks a face
        // for vertical writing.
        QTest::newRow("gothic") << QStringLiteral("ＭＳ Ｐゴシック") << QStringLiteral("IPAPGothic");
        QTest::newRow("mincho") << QStringLiteral("ＭＳ明朝") << QStringLiteral("IPAMincho");
        QTest::newRow("mincho with a space") << QStringLiteral("ＭＳ 明朝") << QStringLiteral("IPAMincho");
        QTest::newRow("vertical mincho") << QStringLiteral("@ＭＳ明朝") << QStringLiteral("IPAMincho");
    }
    void windowsFacesMapOntoIpaFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, ipa);
        tesserin::mapWindowsFonts(); // a second call changes nothing
        // Qt keeps the names in lower case.
        QCOMPARE(QFont::substitutes(face), QStringList{ipa.toLower()});
    }

    // ---- The Qt dialogs behind the seam ----

    void filtersBecomeQtNameFilters()
    {
        // The input alternates descriptions and pattern lists, separated by bars. Each pair
        // becomes one Qt filter, the patterns in parentheses at the end and separated by spaces
        // instead of semicolons. They are added even if the description already shows some, so the
        // first result carries (*.bmp) twice.
        QCOMPARE(tesserin::QtDialogs::qtNameFilters(QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg")),
                 (QStringList{QStringLiteral("ビットマップ (*.bmp) (*.bmp)"), QStringLiteral("JPEG(*jpg *jpeg) (*jpg *jpeg)")}));
        QCOMPARE(tesserin::QtDialogs::qtNameFilters(QStringLiteral("csvファイル|*.csv")),
                 QStringList{QStringLiteral("csvファイル (*.csv)")});
    }

    void saveDialogAddsSuffixAndNeverAsks()
    {
        const QString existing = path(QStringLiteral("there.csv"));
        writeFile(existing, "old");
        QStringList seenFilters;
        bool confirmOverwrite = true;
        // saveFile() does not return while its dialog is open, so the answer has to be arranged
        // beforehand. The timer fires once the dialog's own event loop runs, and the function then
        // finds the dialog as the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seenFilters = dialog->nameFilters();
            keepShot(dialog, QStringLiteral("save-dialog"));
            confirmOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // The name is typed without its extension. The result has to be there.csv, which shows
            // that the dialog adds the suffix, and since that file exists, also that no question
            // about overwriting holds up the call.
            dialog->selectFile(QStringLiteral("there"));
            static_cast<QDialog *>(dialog)->accept(); // public in QDialog
        });
        tesserin::QtDialogs dialogs;
        const auto choice = dialogs.saveFile(nullptr, QStringLiteral("csvファイル|*.csv"), 1, QStringLiteral("csv"), existing);
        QCOMPARE(seenFilters, QStringList{QStringLiteral("csvファイル (*.csv)")});
        QVERIFY(!confirmOverwrite);
        QCOMPARE(choice.path, existing);
        QCOMPARE(choice.filterIndex, 1);
    }

    void openDialogReportsTheChosenEntry()
    {
        const QString file = path(QStringLiteral("photo.jpeg"));
        writeFile(file, "x");
        QString shown;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->selectedNameFilter();
            // The entry is changed before the file is selected, because photo.jpeg matches the
            // patterns of the second entry only. Position 1 in Qt's list has to come back as entry
            // 2, since the dialogs count from 1.
            dialog->selectNameFilter(dialog->nameFilters().at(1));
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept(); // public in QDialog
        });
        tesserin::QtDialogs dialogs;
        const auto choice = dialogs.openFile(nullptr, QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg"), 1, QString());
        // The entry reads as the filter string names it, patterns not doubled.
        QCOMPARE(shown, QStringLiteral("ビットマップ (*.bmp)"));
        QCOMPARE(choice.path, file);
        QCOMPARE(choice.filterIndex, 2);
    }

    void yesNoBoxUsesJapaneseButtons()
    {
        QStringList buttons;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            // The button texts are collected before this click, which closes the box and lets
            // askYesNo() return false.
            box->button(QMessageBox::No)->click();
        });
        tesserin::QtDialogs dialogs;
        QVERIFY(!dialogs.askYesNo(nullptr, QStringLiteral("確認"), QStringLiteral("印刷しますか")));
        // The order of the buttons in a box depends on the platform and style, so the texts are
        // sorted before they are compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
    }

    void standardDialogsSpeakJapanese()
    {
        // For a text without a translation translate() returns the text itself, so a difference
        // proves that one is loaded. The two contexts cover the file dialog's own labels and the
        // standard buttons.
        QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != QStringLiteral("Cancel"));
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The moc output is
// included below it because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
