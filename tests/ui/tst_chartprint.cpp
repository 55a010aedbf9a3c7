#include "workspace/ColorTextConversion.h"
#include "print/ChartPage.h"
#include "windows/ColorTextViewer.h"
#include "support/ScriptedDialogs.h"
#include "workspace/Workspace.h"

#include "support/Ink.h"
#include "support/PdfPages.h"
#include "support/PrintServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Prints through the private CUPS server (tests/cups/cups.sh) and reads the
// PDFs its cups-pdf queue writes.
class ChartPrintTest : public QObject {
    Q_OBJECT

    std::unique_ptr<tesserin::Workspace> ws;
    std::unique_ptr<tesserin::test::ScriptedDialogs> dialogs;
    std::unique_ptr<ColorTextViewer> form;
    // The chart queue's PDFs (it may be the default queue, shared with
    // other printing tests).
    std::optional<tesserin::test::PrintServer> server;

    template <typename T>
    T *child(const QString &name)
    {
        T *w = form->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QSpinBox *spin(const char *name) { return child<QSpinBox>(QString::fromLatin1(name)); }
    void click(const char *button) { child<QPushButton>(QString::fromLatin1(button))->click(); }

    void open(int w, int h)
    {
        tesserin::Picture p(w, h); // black
        ws->setOpenedPicture(p);
        tesserin::convertToColorText(*ws);
        form->showColorText();
    }

    // Page 1 at 254 dots an inch, where one pixel is 0.1 mm.
    static QImage render(const QString &pdf) { return tesserin::test::pdfPageImage(pdf, 1, 254); }
    // The legend band, 5 to 8.5 mm down and 14 to 124 mm across, at 600
    // dots an inch: as printed, and as the chart's own drawing shows it.
    static constexpr int kDpi = 600;
    static inline const QRect kLegendBand{331, 118, 2598, 83};
    static QImage renderLegend(const QString &pdf) { return tesserin::test::pdfPageImage(pdf, 1, kDpi, false, kLegendBand); }
    QImage expectedLegend(int pageColumn, int pageRow)
    {
        tesserin::ChartSettings s = form->chartSettings();
        s.pageColumn = pageColumn;
        s.pageRow = pageRow;
        const auto page = tesserin::recordChartPage(ws->colorTextGrid(), ws->openedWidth(), ws->openedHeight(), s);
        QImage img(kLegendBand.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        img.setDotsPerMeterX(qRound(kDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kDpi / 0.0254));
        tesserin::PrinterMetrics m;
        m.dpiX = m.dpiY = kDpi;
        m.physicalOffsetX = kLegendBand.x();
        m.physicalOffsetY = kLegendBand.y();
        QPainter p(&img);
        tesserin::playChartPage(p, page, m);
        return img;
    }
    // Dark pixels of one image with no dark pixel of the other within one
    // pixel, both ways, over the dark pixels of both.
    static double mismatch(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return 1;
        auto dark = [](const QImage &img, int x, int y) {
            return img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 128;
        };
        auto near = [&](const QImage &img, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dark(img, x + dx, y + dy))
                        return true;
            return false;
        };
        int off = 0, all = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (dark(a, x, y) && ++all && !near(b, x, y))
                    ++off;
                if (dark(b, x, y) && ++all && !near(a, x, y))
                    ++off;
            }
        return all == 0 ? 1 : double(off) / all;
    }

private slots:
    void init()
    {
        server.emplace("TESSERIN_CUPS_CHART_PDF_DIR", QStringLiteral("*tesserin-chart*.pdf"));
        QVERIFY2(server->isRunning(), tesserin::test::kNoPrintServer);
        ws = std::make_unique<tesserin::Workspace>();
        dialogs = std::make_unique<tesserin::test::ScriptedDialogs>();
        form = std::make_unique<ColorTextViewer>(*ws, *dialogs);
    }
    void cleanup()
    {
        if (dialogs)
            QVERIFY2(dialogs->errors().isEmpty(), qPrintable(dialogs->errors().join(QLatin1Char('\n'))));
        form.reset();
    }

    void onePageArrivesAtTrueSize()
    {
        open(10, 10);
        child<QCheckBox>(QStringLiteral("blackWhiteMarksCheck"))->setChecked(true);
        dialogs->printAnswers = {true};
        click("printButton");
        const QStringList pdfs = server->newPdfs(1);
        QCOMPARE(pdfs.size(), 1);

        const QString info = tesserin::test::pdfInfo(pdfs[0]);
        QCOMPARE(tesserin::test::pdfPageCount(pdfs[0]), 1);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))),
                 qPrintable(info));

        // The legend starts at the left margin, 6 mm below the top edge.
        // The print server's PDF keeps the glyphs but not their letters
        // (pdftotext reads them as dingbats), so the legend is compared as
        // drawn by the chart itself.
        const double off = mismatch(renderLegend(pdfs[0]), expectedLegend(1, 1));
        QVERIFY2(off < 0.05, qPrintable(QString::number(off)));

        // Every cell a black square in its 18 mm square, centred within a
        // printer pixel or two.
        const QImage page = render(pdfs[0]);
        QVERIFY(std::abs(page.width() - 2100) <= 2 && std::abs(page.height() - 2970) <= 2);
        // The legend starts at the left margin with its top 6 mm down, in
        // letters 1.5 mm high.
        const auto legendInk = tesserin::test::ink(page, QRect(0, 0, 2100, 140));
        QVERIFY(legendInk);
        QVERIFY2(std::abs(legendInk->left() - 150) <= 3 && legendInk->top() >= 58 && legendInk->bottom() <= 78,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(legendInk->left()).arg(legendInk->top()).arg(legendInk->bottom())));
        for (int i = 1; i <= 10; ++i)
            for (int j = 1; j <= 10; ++j) {
                const QRect cell(150 + (i - 1) * 180, 150 + (j - 1) * 180, 180, 180);
                const auto box = tesserin::test::ink(page, cell.adjusted(-10, -10, 10, 10));
                QVERIFY2(box, qPrintable(QStringLiteral("cell %1,%2 empty").arg(i).arg(j)));
                QVERIFY(cell.contains(*box));
                QVERIFY(std::abs(box->center().x() - cell.center().x()) <= 3);
                QVERIFY(std::abs(box->center().y() - cell.center().y()) <= 3);
                QVERIFY(box->width() > 90);
            }
        QVERIFY(!tesserin::test::ink(page, QRect(1960, 100, 140, 2870)));
        QVERIFY(!tesserin::test::ink(page, QRect(0, 1960, 2100, 1000)));
    }

    void continuousPrintSendsEveryPageInOrder()
    {
        open(4, 6); // 2 columns and 2 rows a page: 2 page columns by 3 page rows
        child<QRadioButton>(QStringLiteral("partRadio"))->click();
        spin("columnDivisionsSpin")->setValue(2);
        spin("rowDivisionsSpin")->setValue(3);
        dialogs->printAnswers = {true};
        dialogs->yesNo = {true};
        click("printAllButton");
        QCOMPARE(dialogs->asked.back().kind, QStringLiteral("yesno"));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("確認"));
        QCOMPARE(dialogs->asked.back().text, QStringLiteral("印刷しますか。用紙枚数は6枚です"));
        QCOMPARE(spin("pageColumnSpin")->value(), 2);
        QCOMPARE(spin("pageRowSpin")->value(), 3);

        const QStringList pdfs = server->newPdfs(6);
        QCOMPARE(pdfs.size(), 6);
        const QStringList order{QStringLiteral("page1-1"), QStringLiteral("page2-1"), QStringLiteral("page1-2"),
                                QStringLiteral("page2-2"), QStringLiteral("page1-3"), QStringLiteral("page2-3")};
        const int length = tesserin::chartLegend({0, 0, 0, 0, 0, 0, 4, 0}, 1, 1).size();
        const double px = kDpi / 254.0; // pixels per 0.1 mm
        const QRect pageNumberArea(int((150 + 15 * (length - 3) - 2) * px) - kLegendBand.x(), 0, int(49 * px),
                                   kLegendBand.height());
        QList<QImage> expected;
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 2; ++column)
                expected << expectedLegend(column, row);
        for (int k = 0; k < 6; ++k) {
            // Each sheet shows its own legend, and no other page's.
            const QImage legend = renderLegend(pdfs[k]);
            QVERIFY2(mismatch(legend, expected[k]) < 0.05, qPrintable(QStringLiteral("sheet %1").arg(k + 1)));
            // By its page number alone (the last three characters) the
            // sheet is nearest to its own page, and clearly so.
            QList<double> off;
            for (int e = 0; e < 6; ++e)
                off << mismatch(legend.copy(pageNumberArea), expected[e].copy(pageNumberArea));
            const auto best = std::min_element(off.begin(), off.end()) - off.begin();
            QList<double> others = off;
            others.removeAt(k);
            const QString scores = QStringLiteral("sheet %1 (%2): %3").arg(k + 1).arg(order[k]).arg(
                [&] { QStringList s; for (double d : off) s << QString::number(d, 'f', 4); return s.join(QLatin1Char(' ')); }());
            QVERIFY2(best == k, qPrintable(scores));
            QVERIFY2(*std::min_element(others.begin(), others.end()) > 2 * off[k], qPrintable(scores));
            QCOMPARE(tesserin::test::pdfPageCount(pdfs[k]), 1);
        }
    }

    void cancelOrNoPrintsNothing()
    {
        open(4, 6);
        child<QRadioButton>(QStringLiteral("partRadio")) ->click();
        spin("columnDivisionsSpin")->setValue(2);
        spin("pageColumnSpin")->setValue(2);
        dialogs->printAnswers = {false, false, true};
        dialogs->yesNo = {false};
        click("printButton"); // dialog cancelled
        click("printAllButton"); // dialog cancelled
        click("printAllButton"); // "いいえ"
        QCOMPARE(dialogs->asked.size(), size_t(4));
        QCOMPARE(spin("pageColumnSpin")->value(), 2);
        QCOMPARE(spin("pageRowSpin")->value(), 1);
        QVERIFY(!form->hasPreview());
        QCOMPARE(server->newPdfs(0), QStringList());
    }
};

int main(int argc, char **argv)
{
    // The print server's second queue, with a folder of its own, becomes this
    // program's default printer, so that other printing tests running at the
    // same time never mix their PDFs with these.
    if (const QByteArray queue = qgetenv("TESSERIN_CUPS_CHART_QUEUE"); !queue.isEmpty())
        qputenv("LPDEST", queue);
    QApplication app(argc, argv);
    ChartPrintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartprint.moc"
