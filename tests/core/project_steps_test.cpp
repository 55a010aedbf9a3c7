// Projects that record the picture commands: a sequence of commands on a
// workspace, saved as a project, read back and replayed on the source
// picture gives the same pictures, CSV, chart PDF and tile PDF to the byte,
// also when run by tesserin-batch; undone commands are not recorded; a step
// that cannot be replayed is refused before anything changes; files of the
// first version are still read; the PDF's date is written as recorded.
#include "base/Error.h"
#include "colortext/CsvWriter.h"
#include "colortext/GplFile.h"
#include "colortext/ShoppingList.h"
#include "colortext/StockList.h"
#include "picture/PictureFile.h"
#include "print/ChartPdf.h"
#include "print/PdfDate.h"
#include "print/TilePdf.h"
#include "support/Files.h"
#include "support/Processes.h"
#include "workspace/ColorTextConversion.h"
#include "workspace/ImagingCommands.h"
#include "workspace/PictureCommands.h"
#include "workspace/PictureHistory.h"
#include "workspace/PlanCommands.h"
#include "workspace/PrepareCommands.h"
#include "workspace/ProjectFile.h"
#include "workspace/ProjectSteps.h"
#include "workspace/ReductionComparison.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

using namespace tesserin;
using tesserin::test::readFile;
using tesserin::test::writeFile;

namespace {

// Builds the same picture on each call: red rises across the width, green down the height, blue is
// x * y modulo 256. Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. At
// 48 by 36 the last pixel is red 255, green 255, blue 1645 % 256 = 109.
Picture photo(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, {std::uint8_t(x * 255 / (w - 1)), std::uint8_t(y * 255 / (h - 1)), std::uint8_t((x * y) % 256)});
    return p;
}

// Parses the text anew on each call, so two calls give equal palettes in separate objects. The
// order of the rows matters: other tests pick entries by index, 0 being 朱 and 3 being 墨.
std::shared_ptr<const Palette> tiles()
{
    return std::make_shared<const Palette>(parseGpl("GIMP Palette\nName: tiles\n200 30 40\t朱\n20 40 160\t藍\n"
                                                    "240 230 210\t生成り\n30 30 30\t墨\n"));
}

// Everything a piece of work writes: the shown pictures, the CSV, the chart
// and the tiles.
struct Outputs {
    QByteArray working;
    // Empty bytes when the workspace has no stretched picture to encode, so a sequence without a
    // stretch compares empty with empty.
    QByteArray stretched;
    QByteArray csv;
    QByteArray chart;
    QByteArray tiles;
};

// Encodes in memory, so pictures can be compared as bytes without further files in the directory.
QByteArray pngOf(const Picture &picture)
{
    // An empty picture gives empty bytes instead of going to the PNG writer.
    if (picture.isEmpty())
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writePicture(buffer, picture, PictureFormat::Png);
    return buffer.data();
}

// Collects the five results from the state the workspace is in now. The workspace is not const
// because the color text conversion fills its grid. Two calls can only agree to the byte while a
// fixed PDF date is set, as the fixture does.
Outputs outputsOf(Workspace &ws)
{
    Outputs o;
    o.working = pngOf(ws.workingPicture());
    o.stretched = pngOf(ws.stretchedPicture());
    // Has to come before the CSV and the chart, which both read the grid it fills.
    convertToColorText(ws);
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    writeCsv(csv, ws.colorTextGrid());
    o.csv = csv.data();
    QBuffer chart;
    chart.open(QIODevice::WriteOnly);
    writeChartPdf(chart, ws.colorTextGrid(), ws.openedWidth(), ws.openedHeight(), ChartOptions{});
    o.chart = chart.data();
    QBuffer sheets;
    sheets.open(QIODevice::WriteOnly);
    TilePdfOptions options;
    options.columns = 2;
    // The tiles are cut from the working picture, not from the stretched one.
    writeTilesPdf(sheets, ws.workingPicture(), options);
    o.tiles = sheets.data();
    return o;
}

// Uses EXPECT throughout, so one run reports each output that differs; which of the five it is
// tells whether pictures, color text or PDF writing went apart.
void expectSame(const Outputs &a, const Outputs &b)
{
    EXPECT_EQ(a.working, b.working);
    EXPECT_EQ(a.stretched, b.stretched);
    EXPECT_EQ(a.csv, b.csv);
    EXPECT_EQ(a.chart, b.chart);
    EXPECT_EQ(a.tiles, b.tiles);
}

// The date every PDF of these tests carries; no clock writes it.
const QDateTime workDate(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Gives each test its own directory with a freshly written 48 by 36 source picture, and holds the
// PDF date fixed while the test runs. Tests open the source by path, since a project records a
// path and not pixels.
class ProjectSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with paths in a
        // directory that does not exist.
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("photo.png"));
        writePicture(source, photo(48, 36), PictureFormat::Png);
        // The date is a setting outside the fixture, so it must be in place before a test writes
        // its first PDF.
        setPdfCreationDate(workDate);
    }
    // Clears the date again, because it would otherwise stay set for whichever tests run next in
    // this process.
    void TearDown() override { setPdfCreationDate(std::nullopt); }

    // Saves the workspace's steps as a project and reads it back.
    Project saveAndRead(const Workspace &ws)
    {
        Project project = Project::of(source);
        // With this set the project is written as version 2; a project without it stays version 1,
        // as FirstVersionStillRead checks.
        project.replaysSteps = true;
        project.steps = ws.steps();
        project.created = workDate;
        // The path is kept in the fixture so that a test can also look at the raw JSON afterwards.
        projectPath = dir.filePath(QStringLiteral("work.tesserin"));
        writeFile(projectPath, project.toJson());
        // Returns what the file says and not the object in memory, so a step lost or altered in
        // writing shows up in the replay.
        return Project::read(projectPath);
    }

    QTemporaryDir dir;
    QString source;
    // Empty until a test saves a project.
    QString projectPath;
};

// One row of the replay test: a name for failure messages, the palette choice and the commands to
// record.
struct Sequence {
    const char *name;
    bool tilesPalette; // the color text named by the tiles palette, else by the eight colors
    // Runs on a workspace with the source already opened. The history is passed for the rows that
    // undo and redo; the caller settles it once more after the commands.
    std::function<void(Workspace &, PictureHistory &)> commands;
};

const Sequence sequences[] = {
    {"crop, cells, adjustments, diffusion to eight colors", false,
     [](Workspace &ws, PictureHistory &) {
         // The crop lies inside the 48 by 36 source: 3 + 40 = 43 and 2 + 30 = 32.
         runCrop(ws, {3, 2, 40, 30});
         CellOptions cells;
         cells.columns = 24;
         cells.rows = 20;
         cells.padColor = {10, 20, 30};
         runCells(ws, cells);
         runAdjustments(ws, {12, -20, 35, 180});
         runReduction(ws, ReductionMethod::Diffusion, ReductionColors::Eight);
     }},
    {"gray, black and white, stretched, back to actual size, stretched again", false,
     [](Workspace &ws, PictureHistory &) {
         runMonochrome(ws);
         runReduction(ws, ReductionMethod::Simple, ReductionColors::BlackWhite);
         // The two stretches have different sizes with a return to actual size between them, so
         // the replay must end with the 30 by 31 picture and not the 60 by 20 one.
         runStretch(ws, 60, 20);
         showActualSize(ws);
         runStretch(ws, 30, 31);
     }},
    {"a palette file, CIEDE2000, Atkinson at 80 % serpentine", true,
     [](Workspace &ws, PictureHistory &) {
         // The dithering is an argument here; the planned reduction in the next sequence takes it
         // from the workspace instead.
         DitherSettings dither{DitherKernel::Atkinson, true, 80};
         runPaletteReduction(ws, ReductionMethod::Diffusion, *tiles(), ColorMetric::Ciede2000, {}, dither);
     }},
    {"the plan: best three entries, a stock, small regions cleaned up", true,
     [](Workspace &ws, PictureHistory &) {
         const auto palette = tiles();
         MaterialPlan plan;
         // Three of the four entries may be used.
         plan.maxColors = 3;
         plan.minRegion = 4;
         // The stock holds none of 墨 and 900 of each other color. The picture has 48 * 36 = 1728
         // pixels, so no single color's stock covers it, while the three together hold 2700.
         plan.stock = std::make_shared<const StockList>(StockList::parse("朱,900\n藍,900\n生成り,900\n墨,0\n", *palette));
         // runPlannedReduction has no dithering argument and reads this member, so it must be set
         // before the call.
         ws.dither = {DitherKernel::FloydSteinberg, false, 100};
         runPlannedReduction(ws, ReductionMethod::Simple, *palette, ColorMetric::Rgb, plan);
         // Back to the default after the plan. The workspace used for the replay never has this
         // member set by the test, so the recorded step itself has to carry the dithering.
         ws.dither = {};
         // A cleanup of its own after the plan, with a limit of 6 where the plan used 4, so both
         // must be replayed and in this order.
         runRegionCleanup(ws, 6);
     }},
    {"a reduction, the opened picture restored, another reduction", false,
     [](Workspace &ws, PictureHistory &) {
         runReduction(ws, ReductionMethod::Diffusion, ReductionColors::Eight);
         // The restore has to be replayed as well: without it the second reduction would start
         // from the eight-color result instead of the opened picture.
         restorePicture(ws);
         runReduction(ws, ReductionMethod::Simple, ReductionColors::Eight, {}, {DitherKernel::Ordered, false, 60});
     }},
    {"undone commands are left out, redone ones kept", false,
     [](Workspace &ws, PictureHistory &history) {
         runCells(ws, {16, 12});
         // Settling after each command makes each one a separate undo entry; the count of undos
         // below relies on that.
         history.settle();
         runReduction(ws, ReductionMethod::Diffusion, ReductionColors::BlackWhite);
         history.settle();
         runMonochrome(ws);
         history.settle();
         // Three entries stand here: cells, black and white, gray. Two undos take back gray and
         // then black and white, and the redo brings black and white back, so cells and black and
         // white remain to be recorded.
         history.undo();
         history.undo();
         history.redo();
     }},
    {"a compared reduction made the working picture", true,
     [](Workspace &ws, PictureHistory &) {
         runCells(ws, {20, 15});
         ReductionSetting setting;
         setting.palette = tiles();
         setting.dither = {DitherKernel::Atkinson, true, 80};
         // reduceForComparison only gets a picture and a setting and knows no workspace. Taking
         // over its result must therefore record the setting as a step, or the replay would stop
         // at the 20 by 15 cells.
         useComparisonResult(ws, reduceForComparison(ws.workingPicture(), setting));
     }},
};

// Runs each sequence on one workspace, sends its steps through a project file, replays them on a
// second workspace that has only opened the source, and compares the outputs of both.
TEST_F(ProjectSteps, ReplayedProjectGivesTheSameOutputs)
{
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        Workspace ws;
        // The project saved here does not carry the palette that names the color text, so the test
        // sets it on both workspaces; otherwise the CSV and the chart could differ although the
        // steps replay correctly.
        if (sequence.tilesPalette)
            ws.setPalette(tiles());
        openPicture(ws, source, std::nullopt);
        PictureHistory history(ws);
        sequence.commands(ws, history);
        // Most sequences do not settle the history themselves, so it is done here before the
        // outputs and the steps are taken.
        history.settle();
        const Outputs before = outputsOf(ws);

        const Project project = saveAndRead(ws);
        Workspace reopened;
        if (sequence.tilesPalette)
            reopened.setPalette(tiles());
        openPicture(reopened, project.sourcePath, std::nullopt);
        replaySteps(reopened, project.steps);
        expectSame(before, outputsOf(reopened));
        // Saved again, the project says the same.
        EXPECT_EQ(QJsonDocument(reopened.steps()).toJson(), QJsonDocument(ws.steps()).toJson());
    }
}

TEST_F(ProjectSteps, UndoneCommandsAreNotRecorded)
{
    Workspace ws;
    openPicture(ws, source, std::nullopt);
    PictureHistory history(ws);
    runCells(ws, {16, 12});
    history.settle();
    runMonochrome(ws);
    history.settle();
    history.undo();
    // Fatal on a wrong count, because the next line reads the first element.
    ASSERT_EQ(ws.steps().size(), 1);
    EXPECT_EQ(ws.steps()[0].toObject().value(QStringLiteral("step")).toString(), QStringLiteral("cells"));
    // A new picture starts an empty record.
    openPicture(ws, source, std::nullopt);
    // One step was recorded just before, so an empty array shows that opening clears the record
    // even when it is the same file.
    EXPECT_TRUE(ws.steps().isEmpty());
}

// A plan reduces and then cleans up small regions, yet must leave a single entry. If the inner
// work were recorded too, a replay would do it twice.
TEST_F(ProjectSteps, PlanOfEightColorsIsOneStep)
{
    Workspace ws;
    openPicture(ws, source, std::nullopt);
    MaterialPlan plan;
    // Only the region limit is set and no color count, which is meant for palettes of free colors.
    plan.minRegion = 3;
    runPlannedReduction(ws, ReductionMethod::Simple, Palette::eightColors(), ColorMetric::Rgb, plan);
    ASSERT_EQ(ws.steps().size(), 1);
    const Outputs before = outputsOf(ws);
    Workspace again;
    openPicture(again, source, std::nullopt);
    // Replays straight from the array in memory, so a failure here concerns the recording or the
    // replay and not the file format.
    replaySteps(again, ws.steps());
    expectSame(before, outputsOf(again));
}

// Two steps use equal palettes from separate tiles() calls, so writing the text once depends on
// comparing contents and not objects.
TEST_F(ProjectSteps, PaletteWrittenOnceAndReadBack)
{
    Workspace ws;
    openPicture(ws, source, std::nullopt);
    runPaletteReduction(ws, ReductionMethod::Simple, *tiles(), ColorMetric::Rgb);
    restorePicture(ws);
    runPaletteReduction(ws, ReductionMethod::Diffusion, *tiles(), ColorMetric::Ciede2000);
    // The returned project is not needed; the call is made for the file at projectPath.
    saveAndRead(ws);
    const QByteArray json = readFile(projectPath);
    // These words open each GPL text, so counting them counts the palettes written out in full.
    EXPECT_EQ(json.count("GIMP Palette"), 1) << json.constData();
    EXPECT_TRUE(json.contains("\"version\": 2"));
    // Reading must put the shared text back into both steps, so that the array equals the recorded
    // one in full.
    EXPECT_EQ(Project::read(projectPath).steps, ws.steps());
}

TEST_F(ProjectSteps, StepsThatCannotBeReplayedAreRefusedBeforeAnyChange)
{
    // Would turn the picture gray if it ran, which makes a partial replay visible.
    const QJsonObject good{{QStringLiteral("step"), QStringLiteral("gray")}};
    // Steps written directly as JSON, each with one thing wrong. For example \"0x5+0+0\" is a crop
    // of width zero, brightness is given as the text \"5\" and not as a number, and a step without
    // a name is expected to be reported as \"?\".
    const struct {
        const char *name;
        QJsonObject step;
        const char *words; // in the message
    } refusals[] = {
        {"unknown step", {{QStringLiteral("step"), QStringLiteral("sharpen")}}, "sharpen"},
        {"no name", {{QStringLiteral("crop"), QStringLiteral("1x1+0+0")}}, "?"},
        {"bad crop", {{QStringLiteral("step"), QStringLiteral("crop")}, {QStringLiteral("crop"), QStringLiteral("0x5+0+0")}}, "crop"},
        {"cells too many", {{QStringLiteral("step"), QStringLiteral("cells")}, {QStringLiteral("cells"), QStringLiteral("6000x2")}}, "cells"},
        {"fit unknown",
         {{QStringLiteral("step"), QStringLiteral("cells")}, {QStringLiteral("cells"), QStringLiteral("5x5")}, {QStringLiteral("fit"), QStringLiteral("fill")}},
         "cells"},
        {"gamma out of range", {{QStringLiteral("step"), QStringLiteral("adjust")}, {QStringLiteral("gamma"), QStringLiteral("0.05")}}, "adjust"},
        {"brightness as text", {{QStringLiteral("step"), QStringLiteral("adjust")}, {QStringLiteral("brightness"), QStringLiteral("5")}}, "adjust"},
        {"method unknown", {{QStringLiteral("step"), QStringLiteral("reduce")}, {QStringLiteral("reduce"), QStringLiteral("fast")}, {QStringLiteral("colors"), QStringLiteral("8")}}, "reduce"},
        {"no colors", {{QStringLiteral("step"), QStringLiteral("reduce")}, {QStringLiteral("reduce"), QStringLiteral("simple")}}, "reduce"},
        {"palette not a palette",
         {{QStringLiteral("step"), QStringLiteral("reduce")}, {QStringLiteral("reduce"), QStringLiteral("simple")}, {QStringLiteral("palette-gpl"), QStringLiteral("hello")}},
         "reduce"},
        {"kernel unknown",
         {{QStringLiteral("step"), QStringLiteral("reduce")}, {QStringLiteral("reduce"), QStringLiteral("simple")}, {QStringLiteral("colors"), QStringLiteral("8")}, {QStringLiteral("dither"), QStringLiteral("blur")}},
         "reduce"},
        {"stock without palette",
         {{QStringLiteral("step"), QStringLiteral("reduce")}, {QStringLiteral("reduce"), QStringLiteral("simple")}, {QStringLiteral("colors"), QStringLiteral("8")}, {QStringLiteral("stock-csv"), QStringLiteral("x,1\n")}},
         "reduce"},
        {"stretch of no size", {{QStringLiteral("step"), QStringLiteral("stretch")}, {QStringLiteral("stretch"), QStringLiteral("x20")}}, "stretch"},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        Workspace ws;
        openPicture(ws, source, std::nullopt);
        // Keeps hold of the opened pixels, so that the check below can tell whether the workspace
        // still uses the same ones.
        const Picture opened = ws.workingPicture();
        // The good step first: nothing of it may happen either.
        const QJsonArray steps{good, r.step};
        // Caught by hand instead of with EXPECT_THROW, because the message must also name the step
        // at fault.
        try {
            replaySteps(ws, steps);
            // Not fatal, so the checks on the picture and the record still run and show what the
            // replay changed.
            ADD_FAILURE() << "replayed";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.words))) << e.message().toStdString();
        }
        // Compares the shared pixel storage and not the colors, so a picture changed and then
        // rebuilt with equal colors would fail too.
        EXPECT_EQ(ws.workingPicture().sharedPixels(), opened.sharedPixels());
        EXPECT_TRUE(ws.steps().isEmpty());
    }
}

TEST_F(ProjectSteps, FirstVersionStillRead)
{
    // One arg() call fills all three places at once, so a percent sign in a path is not taken for
    // a further placeholder. The hash is computed from the source just written, so the entry
    // agrees with the file.
    const QByteArray v1 = QStringLiteral(R"({"format": "tesserin-project", "version": 1,
        "source": {"path": "%1", "given": "photo.png", "sha256": "%2"},
        "directory": "%3", "settings": {"colors": "8", "reduce": "diffusion"}, "outputs": {"csv": "a.csv"}})")
                              .arg(source, fileSha256(source), dir.path())
                              .toUtf8();
    const QString path = dir.filePath(QStringLiteral("old.tesserin"));
    writeFile(path, v1);
    const Project p = Project::read(path);
    EXPECT_FALSE(p.replaysSteps);
    EXPECT_EQ(p.settings.value(QStringLiteral("colors")).toString(), QStringLiteral("8"));
    EXPECT_EQ(p.outputs.value(QStringLiteral("csv")).toString(), QStringLiteral("a.csv"));
    // The text above has no creation date, which must come back as an invalid date and not as a
    // made-up one.
    EXPECT_FALSE(p.created.isValid());
    // Written again without steps it stays version 1; a later one is refused.
    EXPECT_TRUE(p.toJson().contains("\"version\": 1"));
    // Works on a copy, since replace() changes the array it is called on. Version 3 is one above
    // the 2 written for projects with steps.
    writeFile(path, QByteArray(v1).replace("\"version\": 1", "\"version\": 3"));
    EXPECT_THROW(Project::read(path), Error);
}

// Does the work in this process first, then lets the command-line tool repeat it from the project
// file alone and compares the files it writes with the bytes made here.
TEST_F(ProjectSteps, BatchRunsDesktopProjectToTheSameOutputs)
{
    Workspace ws;
    openPicture(ws, source, std::nullopt);
    runCrop(ws, {4, 4, 40, 28});
    // The crop is 40 by 28, so 20 by 14 cells halve it exactly, and the stretch below brings it
    // back to 40 by 28.
    runCells(ws, {20, 14});
    runPaletteReduction(ws, ReductionMethod::Diffusion, *tiles(), ColorMetric::Ciede2000, {},
                        {DitherKernel::FloydSteinberg, true, 90});
    runStretch(ws, 40, 28);
    ws.setPalette(tiles());
    ws.csvEncoding = TextEncoding::Utf8;
    convertToColorText(ws);
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    writeCsv(csv, ws.colorTextGrid());
    QBuffer stretched;
    stretched.open(QIODevice::WriteOnly);
    writePicture(stretched, ws.stretchedPicture(), PictureFormat::Png);
    QBuffer chart;
    chart.open(QIODevice::WriteOnly);
    // Builds the grid again with the encoding named outright; the chart and the shopping list come
    // from this grid, while the CSV above is already written.
    convertToColorText(ws, TextEncoding::Utf8);
    writeChartPdf(chart, ws.colorTextGrid(), ws.openedWidth(), ws.openedHeight(), ChartOptions{});
    // The shopping list of a replayed project: its palette comes from the
    // steps, not from --palette.
    const QByteArray bill = ShoppingList::ofColorText(ws.colorTextGrid(), nullptr).csv(TextEncoding::Utf8);

    Project project = Project::of(source);
    project.replaysSteps = true;
    project.steps = ws.steps();
    // The tool is a separate process, which the date set in SetUp does not reach. The project has
    // to bring the date along for the chart to match to the byte.
    project.created = workDate;
    // What the steps do not say, such as the encoding of the CSV, has to come from here, because
    // the command line below gives only the project and the output paths.
    project.settings = {{QStringLiteral("palette"), QStringLiteral("tiles.gpl")},
                        {QStringLiteral("palette-gpl"), QString::fromUtf8(gplBytes(*tiles()))},
                        {QStringLiteral("reduce"), QStringLiteral("diffusion")},
                        {QStringLiteral("metric"), QStringLiteral("ciede2000")},
                        {QStringLiteral("encoding"), QStringLiteral("utf8")},
                        {QStringLiteral("board-preset"), QStringLiteral("0")}};
    const QString path = dir.filePath(QStringLiteral("desk.tesserin"));
    writeFile(path, project.toJson());

    // Starts at a value that is neither success nor the refusal code expected further down.
    int exitCode = -1;
    QString err;
    test::run(test::batchTool(),
              {QStringLiteral("--project"), path, QStringLiteral("--quiet"), QStringLiteral("--csv"), dir.filePath(QStringLiteral("b.csv")),
               QStringLiteral("--save"), dir.filePath(QStringLiteral("b.png")), QStringLiteral("--chart"), dir.filePath(QStringLiteral("b.pdf")),
               QStringLiteral("--bill"), dir.filePath(QStringLiteral("b-bill.csv"))},
              &exitCode, &err);
    // Fatal, because comparing files the tool did not write would only hide its error text.
    ASSERT_EQ(exitCode, 0) << err.toStdString();
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("b-bill.csv"))), bill);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("b.csv"))), csv.data());
    // The saved picture is the stretched one, as the steps end with a stretch.
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("b.png"))), stretched.data());
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("b.pdf"))), chart.data());

    // A step it cannot replay: refused with its name, and nothing written.
    QJsonArray steps = project.steps;
    // The bad step stands last, after steps that are all valid, so the tool must check the whole
    // list before it writes.
    steps.append(QJsonObject{{QStringLiteral("step"), QStringLiteral("sharpen")}});
    project.steps = steps;
    writeFile(path, project.toJson());
    const QString refusedCsv = dir.filePath(QStringLiteral("refused.csv"));
    test::run(test::batchTool(), {QStringLiteral("--project"), path, QStringLiteral("--csv"), refusedCsv}, &exitCode, &err);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("sharpen"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refusedCsv));
}

// The palette window's choice beyond the palette's name goes into the
// project and comes back to the value; a corrected palette equal to the one
// in use is written once.
TEST_F(ProjectSteps, MaterialChoiceWrittenAndReadBack)
{
    // The fields are given values to be written out; a choice left at its start writes nothing, as
    // the end of this test shows.
    MaterialChoice choice;
    choice.finishes = true;
    choice.correctedGpl = QString::fromUtf8(gplBytes(*tiles()));
    // Indexes into the palette: 朱 and 墨 are switched off.
    choice.off = {0, 3};
    choice.maxColors = 12;
    choice.minRegion = 4;
    choice.planMethod = ReductionMethod::Diffusion;
    // Cells are kept as typed text. The rows mix filled and empty cells, and the \"0\" of 藍 must
    // not come back as an empty one.
    choice.stock = {{QStringLiteral("朱"), QStringLiteral("300"), QStringLiteral("25"), QStringLiteral("1.50")},
                    {QStringLiteral("墨"), QString(), QStringLiteral("10"), QStringLiteral("3")},
                    {QStringLiteral("藍"), QStringLiteral("0"), QString(), QString()}};
    Workspace ws;
    openPicture(ws, source, std::nullopt);
    runPaletteReduction(ws, ReductionMethod::Simple, *tiles(), ColorMetric::Rgb);
    Project project = Project::of(source);
    project.replaysSteps = true;
    project.steps = ws.steps();
    // The same palette text now stands in the step, in this setting and in the corrected palette,
    // and the file may still hold it only once.
    project.settings.insert(QStringLiteral("palette-gpl"), QString::fromUtf8(gplBytes(*tiles())));
    putMaterialChoice(project.settings, choice);
    projectPath = dir.filePath(QStringLiteral("work.tesserin"));
    writeFile(projectPath, project.toJson());

    const QByteArray json = readFile(projectPath);
    EXPECT_EQ(json.count("GIMP Palette"), 1) << json.constData();
    // Under the command-line tool's names, as it would be given them.
    EXPECT_TRUE(json.contains("\"max-colors\": \"12\"")) << json.constData();
    EXPECT_TRUE(json.contains("\"min-region\": \"4\"")) << json.constData();
    EXPECT_TRUE(json.contains("\"finishes\": true")) << json.constData();
    EXPECT_EQ(materialChoiceOf(Project::read(projectPath).settings), choice);

    // The start is written as nothing at all, and read back as the start.
    QJsonObject bare;
    // Starts from an empty object, so a key written for a default value would be seen.
    putMaterialChoice(bare, MaterialChoice{});
    EXPECT_TRUE(bare.isEmpty());
}

// A project of an older program, or one typed by hand: missing keys give
// the window's start, values a window cannot show read as the start, and
// numbers in the stock table read as they would be typed.
TEST(MaterialChoiceOf, OldAndHandWrittenSettings)
{
    struct Case {
        const char *name;
        const char *settings;
        MaterialChoice expected;
    };
    // Expected from the last case: numbers become text, so 2.5 reads \"2.5\" and the code 7 reads
    // \"7\"; null and missing text become empty cells. Rows with an empty or null code, a row that
    // is no array and an empty row are dropped, leaving two.
    MaterialChoice typed;
    typed.stock = {{QStringLiteral("H01"), QStringLiteral("12"), QStringLiteral("1000"), QStringLiteral("2.5")},
                   {QStringLiteral("7"), QString(), QString(), QStringLiteral("3")}};
    // Both ends of the ranges are still accepted: 1024 colors, where 1025 falls back to the start,
    // and a region of 1, where -3 does.
    MaterialChoice limits;
    limits.maxColors = 1024;
    limits.minRegion = 1;
    limits.off = {2};
    const Case cases[] = {
        {"an older project", R"({"palette": "hama", "reduce": "simple", "mode": "0"})", {}},
        {"out of range or not numbers",
         R"({"max-colors": "0", "min-region": "-3", "plan-reduce": "dither", "palette-off": [-1, 1.5, "x"], "finishes": "yes"})",
         {}},
        {"too many colors", R"({"max-colors": "1025"})", {}},
        {"the limits, as numbers too", R"({"max-colors": 1024, "min-region": "1", "palette-off": [2]})", limits},
        {"numbers, nulls and rows without a code",
         R"({"stock-table": [["H01", 12, 1000, 2.5], [7, null, "", "3"], ["", "5"], [null, "5"], "H02", []]})", typed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(materialChoiceOf(QJsonDocument::fromJson(c.settings).object()), c.expected);
    }
}

// Whether the last plan among the steps was made with the palette in use:
// the viewer offers the plan's shopping list after reopening only then.
TEST(LastPlanUsed, TheLastPlanWithThatPalette)
{
    const Palette palette = *tiles();
    // Only the first two entries of tiles(), so it differs from the palette in use but still has
    // enough colors for a plan of two.
    const Palette other = palette.withEntries({palette.entry(0), palette.entry(1)});
    MaterialPlan plan;
    plan.maxColors = 2;
    // The step objects are built directly, without a picture or a workspace, since lastPlanUsed
    // only reads the array.
    const QJsonObject planned = steps::plannedReduction(ReductionMethod::Simple, palette, ColorMetric::Rgb, plan, {});
    const QJsonObject plannedOther = steps::plannedReduction(ReductionMethod::Simple, other, ColorMetric::Rgb, plan, {});
    // Uses the other palette on purpose: a later reduction without a plan must not count, even
    // when its palette differs.
    const QJsonObject plain = steps::paletteReduction(ReductionMethod::Simple, other, ColorMetric::Rgb, {});
    struct Case {
        const char *name;
        QJsonArray steps;
        bool expected;
    };
    // Only the last plan decides. In the last case the earlier plan matches, but the later one was
    // made with the other palette, so the answer is no.
    const Case cases[] = {
        {"no steps", {}, false},
        {"a reduction without a plan", {plain}, false},
        {"a plan with it", {steps::gray(), planned}, true},
        {"a plan with it, then a reduction without a plan", {planned, plain, steps::regionCleanup(3)}, true},
        {"a plan with another palette", {plannedOther}, false},
        {"a plan with it, then one with another", {planned, plannedOther}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastPlanUsed(c.steps, palette), c.expected);
    }
}

// The date goes into the bytes however the writer splits them, in either
// form of the offset, and in the same number of bytes.
TEST(PdfDate, WrittenAsRecordedWhateverTheChunks)
{
    const QByteArray head = "%PDF-1.4\n1 0 obj\n<<\n/Creator (x)\n";
    // The moment is 04:05:06 UTC. At +9 hours it reads 13:05:06, and at -5:30 it reads 22:35:06 on
    // the day before. A date ending in Z stays in UTC whatever the zone, and the last row shows
    // that the offset comes from the moment's zone and not from the text being replaced.
    const struct {
        const char *written;
        int offsetSeconds; // of the zone the moment is kept in
        const char *expected;
    } forms[] = {
        {"/CreationDate (D:20261218023244Z)", 9 * 3600, "/CreationDate (D:20010203040506Z)"},
        {"/CreationDate (D:20261218023244+09'00')", 9 * 3600, "/CreationDate (D:20010203130506+09'00')"},
        {"/CreationDate (D:20261218023244-05'30')", -(5 * 3600 + 1800), "/CreationDate (D:20010202223506-05'30')"},
        {"/CreationDate (D:20261218023244+01'00')", 0, "/CreationDate (D:20010203040506+00'00')"},
    };
    for (const auto &form : forms) {
        // With chunks of 1 each write splits the key and the date, 3 and 17 cut them at other
        // places, and 4096 is longer than the whole text, so it arrives in one write.
        for (int chunk : {1, 3, 17, 4096}) {
            SCOPED_TRACE(testing::Message() << form.written << " in chunks of " << chunk);
            const QByteArray pdf = head + form.written + "\n>>\nendobj\nxref\n";
            const QTimeZone zone(form.offsetSeconds);
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            {
                PdfDateDevice device(out, workDate.toTimeZone(zone));
                // The last chunk may be shorter, hence the minimum. Each write must report the
                // whole chunk as taken, even if the device has not passed all of it on yet.
                for (qsizetype at = 0; at < pdf.size(); at += chunk)
                    ASSERT_EQ(device.write(pdf.mid(at, chunk)), std::min<qsizetype>(chunk, pdf.size() - at));
                // Must follow the last write and come before the output is read, so that the end
                // of the text is there as well.
                ASSERT_TRUE(device.finish());
            }
            const QByteArray expected = head + form.expected + "\n>>\nendobj\nxref\n";
            EXPECT_EQ(out.data(), expected);
        }
    }
}

} // namespace
