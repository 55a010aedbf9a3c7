// The Qt dialogs as the user meets them: the extension a save dialog adds,
// the folder a dialog opens in, and Japanese in every text of the print
// dialog (Qt's own translation lacks some of them).
#include "windows/DesktopSetup.h"
#include "windows/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using tesserin::QtDialogs;

// The first two tests call static functions of QtDialogs and open no dialog; the last builds a
// real print dialog and reads its texts without showing it.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // The translation has to be installed before a dialog is built, because Qt's widgets fetch
    // their texts as they are made. A failure here makes Qt Test skip all the other tests.
    void initTestCase() { QVERIFY2(tesserin::installTranslations(tesserin::UiLanguage::Japanese), "qtbase_ja is not installed"); }

    // A filter is a list of name and pattern pairs split by "|", and the index counts pairs from
    // 1. In the save filter, index 2 is the pair with "*.jpg", which gives "jpg".
    void suffixForEntry_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("suffix");
        const QString save = QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEGファイル(*jpg)|*.jpg");
        const QString open = QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg");
        QTest::newRow("bitmap entry") << save << 1 << QStringLiteral("bmp");
        QTest::newRow("jpeg entry") << save << 2 << QStringLiteral("jpg");
        QTest::newRow("csv") << QStringLiteral("CSVファイル (*.csv)|*.csv") << 1 << QStringLiteral("csv");
        // This row and the next two have no usable suffix: "*jpg" has no dot, index 3 has no pair,
        // and "*.*" names no one type. Each must give the caller's fallback.
        QTest::newRow("pattern without a dot") << open << 2 << QStringLiteral("fallback");
        QTest::newRow("entry past the end") << save << 3 << QStringLiteral("fallback");
        QTest::newRow("any file") << QStringLiteral("すべて (*.*)|*.*") << 1 << QStringLiteral("fallback");
    }
    void suffixForEntry()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QString, suffix);
        QCOMPARE(QtDialogs::suffixForEntry(filter, index, QStringLiteral("fallback")), suffix);
    }

    void startFolderIsReal()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The temporary folder may be reached through a symbolic link, while the current folder is
        // reported with links resolved. The canonical path makes the comparisons below hold in
        // both cases.
        const QString folder = QDir(dir.path()).canonicalPath();
        // picture.bmp is never created: the folder has to come from the path even when the file
        // does not exist.
        QCOMPARE(QtDialogs::startFolder(folder + QStringLiteral("/picture.bmp")), folder);
        QCOMPARE(QtDialogs::startFolder(folder), folder);
        // The current folder belongs to the whole process, so it is kept here and put back at the
        // end.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        QCOMPARE(QtDialogs::startFolder(QString()), folder);
        // Pseudo-file systems are never opened, wherever the program runs.
        for (const char *pseudo : {"/proc/self/status", "/proc", "/sys/kernel", "/dev/null"})
            QCOMPARE(QtDialogs::startFolder(QLatin1String(pseudo)), folder);
        // Now the current folder itself lies in a pseudo-file system, so it can't serve as the way
        // out and the home folder takes its place.
        QVERIFY(QDir::setCurrent(QStringLiteral("/proc")));
        QCOMPARE(QtDialogs::startFolder(QString()), QDir::homePath());
        QVERIFY(QDir::setCurrent(before));
    }

    void printDialogHasNoEnglish()
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        // Texts are gathered by kind of widget, because each kind keeps them elsewhere: text,
        // title, items or tabs.
        QStringList texts;
        for (const QLabel *w : dialog.findChildren<QLabel *>())
            texts << w->text();
        for (const QAbstractButton *w : dialog.findChildren<QAbstractButton *>())
            texts << w->text();
        for (const QGroupBox *w : dialog.findChildren<QGroupBox *>())
            texts << w->title();
        for (const QComboBox *w : dialog.findChildren<QComboBox *>())
            for (int i = 0; i < w->count(); ++i)
                texts << w->itemText(i);
        for (const QTabWidget *w : dialog.findChildren<QTabWidget *>())
            for (int i = 0; i < w->count(); ++i)
                texts << w->tabText(i);
        // This shows that the walk found translated texts at all; with an empty list, the search
        // for English below would pass without meaning anything.
        QVERIFY(texts.contains(QStringLiteral("両面印刷")));
        for (const char *english : {"Pages", "Double Sided Printing", "Off", "Long side binding",
                                    "Short side binding", "Options", "Copies", "Print"})
            QVERIFY2(!texts.contains(QLatin1String(english)), english);
        // The printer properties dialog is made only when it is opened; its
        // tab names come from the same translation.
        QCOMPARE(QCoreApplication::translate("QPrintPropertiesDialog", "Advanced"), QStringLiteral("詳細設定"));
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("フォルダー"));
        // Texts of other contexts, and texts of Qt's that qtbase_ja knows,
        // are left alone.
        QCOMPARE(QCoreApplication::translate("MainWindow", "Off"), QStringLiteral("Off"));
        // Qt's own translation knows this text, so an added one must not replace it.
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("印刷"));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
