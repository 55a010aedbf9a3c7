// Qt's own print dialog, accepted untouched, must print on the paper the
// window set. Runs against the private print server (TESSERIN_CUPS_PDF_DIR),
// whose cups-pdf queue has A4 as its default paper.
#include "windows/QtDialogs.h"
#include "windows/QtPrinter.h"
#include "support/PrintServer.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QtTest>

class PrintDialogTest : public QObject {
    Q_OBJECT
private slots:
    void untouchedDialogKeepsTheWindowsPaper_data();
    void untouchedDialogKeepsTheWindowsPaper();
};

void PrintDialogTest::untouchedDialogKeepsTheWindowsPaper_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("orientation");
    QTest::newRow("A3 landscape") << int(QPageSize::A3) << int(QPageLayout::Landscape);
    QTest::newRow("A4 portrait") << int(QPageSize::A4) << int(QPageLayout::Portrait);
    QTest::newRow("A5 portrait") << int(QPageSize::A5) << int(QPageLayout::Portrait);
    QTest::newRow("B4 landscape") << int(QPageSize::JisB4) << int(QPageLayout::Landscape);
    QTest::newRow("B5 portrait") << int(QPageSize::JisB5) << int(QPageLayout::Portrait);
}

void PrintDialogTest::untouchedDialogKeepsTheWindowsPaper()
{
    QVERIFY2(!tesserin::test::printServerPdfFolder().isEmpty(), tesserin::test::kNoPrintServer);
    QVERIFY2(!QPrinterInfo::defaultPrinter().isNull(), "the private print server has no default queue");
    QFETCH(int, paper);
    QFETCH(int, orientation);
    QPrinter printer(QPrinter::HighResolution);
    tesserin::prepareDefaultPrinter(printer, QPageSize::PageSizeId(paper), QPageLayout::Orientation(orientation));

    // OK on the real dialog, as a user who changes nothing.
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        accepted = QMetaObject::invokeMethod(QApplication::activeModalWidget(), "accept");
    });
    tesserin::QtDialogs dialogs;
    QVERIFY(dialogs.print(nullptr, printer));
    QVERIFY(accepted);
    QCOMPARE(int(printer.pageLayout().pageSize().id()), paper);
    QCOMPARE(int(printer.pageLayout().orientation()), orientation);
}

QTEST_MAIN(PrintDialogTest)
#include "tst_printdialog.moc"
