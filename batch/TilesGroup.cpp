#include "batch/BatchGroup.h"

#include "print/TilePdf.h"

#include <QCommandLineParser>

namespace tesserin::batch {

namespace {

const QString kTiles = QStringLiteral("tiles");
const QString kPaper = QStringLiteral("paper");
const QString kAlign = QStringLiteral("align");
const QString kNumbers = QStringLiteral("numbers");
const QString kNoNumbers = QStringLiteral("no-numbers");

// The picture print: every tile of the working picture on a sheet of its
// own, all sheets in one PDF in the order of the continuous print.
class TilesGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kTiles, QStringLiteral("Write every tile sheet of the picture into one PDF."),
                          QStringLiteral("OUT.pdf")});
        parser.addOption({kPaper, QStringLiteral("Paper of the tile sheets (JIS B sizes; default A4)."),
                          QStringLiteral("A3|A4|A5|B4|B5")});
        parser.addOption({kAlign, QStringLiteral("Place of the tile on its sheet (default center)."),
                          QStringLiteral("topleft|center")});
        parser.addOption({kNumbers, QStringLiteral("Size of the tile number, 1 to 20 (default 5)."),
                          QStringLiteral("SIZE")});
        parser.addOption({kNoNumbers, QStringLiteral("Print no tile numbers.")});
    }
    void read(const QCommandLineParser &parser) override
    {
        m_path = readOutputName(parser, kTiles);
        QStringList papers;
        for (const TilePaper &paper : tilePapers())
            papers << paper.code;
        m_options.paperIndex = readChoice(parser, kPaper, papers, tilePaperIndex(QStringLiteral("A4")));
        m_options.align = readChoice(parser, kAlign, {QStringLiteral("topleft"), QStringLiteral("center")}, 1) == 0
                              ? TileAlign::TopLeft
                              : TileAlign::Center;
        if (parser.isSet(kNumbers) && parser.isSet(kNoNumbers))
            throw UsageError(QStringLiteral("--numbers and --no-numbers exclude each other"));
        if (parser.isSet(kNumbers)) {
            const auto size = parseNumberSize(parser.value(kNumbers));
            if (!size)
                throw UsageError(
                    QStringLiteral("--numbers: '%1' is not a whole number from 1 to 20").arg(parser.value(kNumbers)));
            m_options.numberSize = *size;
        }
        if (parser.isSet(kNoNumbers))
            m_options.numberSize = 0;
    }
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }
    bool drawsText() const override { return !m_path.isEmpty(); }
    void run(BatchContext &context) override
    {
        if (m_path.isEmpty())
            return;
        TilePdfOptions options = m_options;
        options.columns = context.divisions.width();
        options.rows = context.divisions.height();
        // The working picture at its own size, never the stretched view.
        const QString path = context.output(m_path);
        if (isStandardStream(path))
            writeToStandardOutput([&](QIODevice &out) { writeTilesPdf(out, context.ws.Image1(), options); });
        else
            writeTilesPdf(path, context.ws.Image1(), options);
    }

private:
    QString m_path;
    TilePdfOptions m_options;
};

} // namespace

std::unique_ptr<BatchGroup> makeTilesGroup() { return std::make_unique<TilesGroup>(); }

} // namespace tesserin::batch
