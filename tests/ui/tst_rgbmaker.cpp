// The one-color bitmap maker: the range message, the swatch, and the saved
// 300 × 300 BMP made from the values of the last "色作成".
#include "windows/OneColorBitmapWindow.h"
#include "ui/support/ScriptedDialogs.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using tesserin::test::ScriptedDialogs;

// Drives a OneColorBitmapWindow through its real fields and buttons, while ScriptedDialogs
// supplies the answers to its dialogs and records what was asked. Each test types three values,
// presses the make button, and then checks the stored values, the painted swatch or the saved
// file. The stored values and the swatch are checked separately, because a refused or partly read
// entry can change the first and leave the second alone. Every test and every data row starts with
// a new workspace, dialogs, window and temporary folder, so nothing carries over between them.
class TestRgbMaker : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> m_ws;
    // The form is built from the workspace and these dialogs, so it is created after them and
    // reset before them.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<OneColorBitmapWindow> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Looks a field up by its Qt object name, so the names used here must match those set in the
    // window.
    QLineEdit *edit(const char *name) { return m_form->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // click() runs the connected slots before it returns, so callers can check the outcome
    // straight away without waiting for events.
    void enter(const QString &r, const QString &g, const QString &b)
    {
        edit("redEdit")->setText(r);
        edit("greenEdit")->setText(g);
        edit("blueEdit")->setText(b);
        m_form->findChild<QPushButton *>(QStringLiteral("makeColorButton"))->click();
    }
    // The answer is queued before the click, because the save dialog is asked for during the click
    // itself. Returns the full path inside the temporary folder.
    QString saveAs(const QString &name)
    {
        const QString path = m_dir->filePath(name);
        m_dialogs->files.push_back({path, 1});
        m_form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        return path;
    }
    // The window as painted, in device-independent pixels.
    QColor shownAt(QPoint p)
    {
        // grab() renders the widget anew, so the current state is seen without waiting for a paint
        // event.
        const QImage shot = m_form->grab().toImage();
        return shot.pixelColor(p);
    }
    static const QString kRangeMessage;

private slots:
    void init()
    {
        m_ws = std::make_unique<tesserin::Workspace>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_form = std::make_unique<OneColorBitmapWindow>(*m_ws, *m_dialogs);
        m_dir = std::make_unique<QTemporaryDir>();
        // A failure here makes Qt Test skip the test function, so no test runs without a folder to
        // write to.
        QVERIFY(m_dir->isValid());
        m_form->show();
    }
    void cleanup()
    {
        m_form.reset();
        m_dialogs.reset();
        m_ws.reset();
        m_dir.reset();
    }

    void layout()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("RGB値入力"));
        QCOMPARE(m_form->size(), QSize(338, 223));
        QCOMPARE(m_form->findChild<QPushButton *>(QStringLiteral("makeColorButton"))->text(), QStringLiteral("色作成"));
        QCOMPARE(m_form->findChild<QPushButton *>(QStringLiteral("saveButton"))->text(), QStringLiteral("ファイル保存"));
        QCOMPARE(m_form->findChild<QPushButton *>(QStringLiteral("closeButton"))->text(), QStringLiteral("閉じる"));
    }

    void showEmptiesTheFields()
    {
        enter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        m_form->hide();
        m_form->show();
        for (const char *name : {"redEdit", "greenEdit", "blueEdit"})
            QVERIFY2(edit(name)->text().isEmpty(), name);
        QCOMPARE(m_form->colorR(), 1); // the values live on
    }

    void swatchShowsTheColor_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("black") << 0 << 0 << 0;
        QTest::newRow("white") << 255 << 255 << 255;
        // Three different channel values, so that swapped channels would show; black and white
        // cover both ends of the range.
        QTest::newRow("orange") << 250 << 120 << 10;
    }
    void swatchShowsTheColor()
    {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        enter(QString::number(r), QString::number(g), QString::number(b));
        QVERIFY(m_dialogs->messages().isEmpty());
        QVERIFY(m_dialogs->errors().isEmpty());
        const QRect s = OneColorBitmapWindow::swatchRect();
        // The centre has the fill colour, while the corners belong to a black outline that stays
        // whatever the fill.
        QCOMPARE(shownAt(s.center()), QColor(r, g, b));
        QCOMPARE(shownAt(s.topLeft()), QColor(Qt::black));
        QCOMPARE(shownAt(s.bottomRight()), QColor(Qt::black));
        // QRect::bottomRight() is the last pixel inside the rectangle, so one step further is the
        // first outside, where the outline must have ended.
        QVERIFY(shownAt(s.bottomRight() + QPoint(1, 1)) != QColor(Qt::black));
    }

    void outOfRangeShowsTheMessageOnce_data()
    {
        QTest::addColumn<QString>("r");
        QTest::addColumn<QString>("g");
        QTest::addColumn<QString>("b");
        // 256 and -1 are the nearest values outside 0 to 255. The last row has three bad fields
        // and still expects a single message.
        QTest::newRow("red 256") << QStringLiteral("256") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("green -1") << QStringLiteral("0") << QStringLiteral("-1") << QStringLiteral("0");
        QTest::newRow("blue 256") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("256");
        QTest::newRow("all out") << QStringLiteral("300") << QStringLiteral("-1") << QStringLiteral("999");
    }
    void outOfRangeShowsTheMessageOnce()
    {
        QFETCH(QString, r);
        QFETCH(QString, g);
        QFETCH(QString, b);
        // A valid colour goes first, so there is a swatch for the refused entry to leave
        // unchanged.
        enter(QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"));
        enter(r, g, b);
        QCOMPARE(m_dialogs->messages(), QStringList{kRangeMessage});
        QCOMPARE(m_form->swatchColor(), std::optional<QColor>(QColor(10, 20, 30)));
        QCOMPARE(shownAt(OneColorBitmapWindow::swatchRect().center()), QColor(10, 20, 30));
    }

    void notANumberKeepsTheValuesReadBefore()
    {
        enter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        // Red is read and stored as 7, then green fails on "x". Blue keeps 3 although its field
        // holds a valid 9, and the swatch keeps 1, 2, 3 because the entry was not completed.
        enter(QStringLiteral("7"), QStringLiteral("x"), QStringLiteral("9"));
        QCOMPARE(m_dialogs->errors().size(), 1);
        QVERIFY(m_dialogs->messages().isEmpty());
        QCOMPARE(m_form->colorR(), 7);
        QCOMPARE(m_form->colorG(), 2);
        QCOMPARE(m_form->colorB(), 3);
        QCOMPARE(m_form->swatchColor(), std::optional<QColor>(QColor(1, 2, 3)));
    }

    void saveWritesThe300x300Bmp_data()
    {
        QTest::addColumn<QStringList>("typed"); // empty: "色作成" never pressed
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << QStringList{QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("0")}
                             << QColor(255, 0, 0);
        // A refused entry still changes what is saved: 300 = 256 + 44, so red is written as 44.
        QTest::newRow("low 8 bits of a refused 300") << QStringList{QStringLiteral("300"), QStringLiteral("5"), QStringLiteral("6")}
                                                     << QColor(44, 5, 6);
        QTest::newRow("never made") << QStringList{} << QColor(0, 0, 0);
    }
    void saveWritesThe300x300Bmp()
    {
        QFETCH(QStringList, typed);
        QFETCH(QColor, expected);
        if (!typed.isEmpty())
            enter(typed[0], typed[1], typed[2]);
        // Fields changed without "色作成" do not count.
        edit("redEdit")->setText(QStringLiteral("17"));
        const QString path = saveAs(QStringLiteral("one.bmp"));
        QVERIFY(m_dialogs->errors().isEmpty());
        // Only the latest request matters here, as the refused row has already caused a range
        // message.
        const auto &save = m_dialogs->asked.back();
        QCOMPARE(save.kind, QStringLiteral("save"));
        QCOMPARE(save.text, QStringLiteral("ビットマップ (*.bmp)|*.bmp"));
        QCOMPARE(save.suffix, QStringLiteral("bmp"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // 14 bytes of file header and 40 of info header, then the pixels. A row takes 300 * 3 =
        // 900 bytes, already a multiple of 4, so BMP adds no padding and the total is 270054.
        QCOMPARE(bytes.size(), 54 + 300 * 300 * 3);
        // The field is little-endian, so 24 is stored as 0x18 0x00. The length is passed
        // explicitly because the second byte is zero.
        QCOMPARE(bytes.mid(28, 2), QByteArray("\x18\x00", 2)); // 24 bits per pixel
        QImage back;
        QVERIFY(back.loadFromData(bytes, "BMP"));
        QCOMPARE(back.size(), QSize(300, 300));
        QCOMPARE(back.pixelColor(0, 0), expected);
        QCOMPARE(back.pixelColor(299, 299), expected);
        QCOMPARE(back.pixelColor(150, 77), expected);
    }

    void cancelWritesNothing()
    {
        enter(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        m_form->findChild<QPushButton *>(QStringLiteral("saveButton"))->click(); // no scripted answer: cancelled
        QCOMPARE(m_dialogs->asked.back().kind, QStringLiteral("save"));
        // The folder starts empty for each test, so any entry at all would mean that a file was
        // written.
        QVERIFY(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        QVERIFY(m_dialogs->errors().isEmpty());
    }

    void unwritableFileIsReported()
    {
        // The folder "missing" is never created, so the file cannot be opened for writing.
        const QString path = m_dir->filePath(QStringLiteral("missing/one.bmp"));
        m_dialogs->files.push_back({path, 1});
        m_form->saveBitmap();
        QCOMPARE(m_dialogs->errors().size(), 1);
        QVERIFY(!QFile::exists(path));
    }

    void closeHides()
    {
        m_form->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
        QVERIFY(!m_form->isVisible());
    }
};

// Compared with the shown message character by character, full-width digits included, so a change
// to the window's text must be repeated here.
const QString TestRgbMaker::kRangeMessage = QStringLiteral("０から２５５のでの値を入力しください");

QTEST_MAIN(TestRgbMaker)
#include "tst_rgbmaker.moc"
