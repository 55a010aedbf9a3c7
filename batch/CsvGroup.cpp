/*
 * Puts the picture's color text into a CSV file for a batch run. The choices read from the command
 * line are kept in the group, tried out once before any input, and then applied to the workspace
 * of an input: the mode is set, the picture converted and the resulting grid written. The early
 * check looks at the palette, naming and encoding in the settings workspace, so the steps that set
 * those have to prepare first.
 */
#include "batch/BatchGroup.h"

#include "colortext/ColorTextMode.h"
#include "colortext/CsvWriter.h"
#include "workspace/ColorTextConversion.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kMode = QStringLiteral("mode");
const QString kCsv = QStringLiteral("csv");

class CsvGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kMode,
                          QCoreApplication::translate("BatchTool", "Color text form: 0 name, 1 name[x-y], 2 (R-G-B), 3 (R-G-B)[x-y] "
                                         "(default 0)."),
                          QStringLiteral("0|1|2|3")});
        parser.addOption({kCsv, QCoreApplication::translate("BatchTool", "Write the color text as a Shift_JIS CSV file."),
                          QStringLiteral("OUT.csv")});
    }
    void read(const QCommandLineParser &parser) override
    {
        // readChoice() returns the position in the list, which is used directly as the mode: "2"
        // stands at index 2 and gives mode 2. Reordering the texts would change what the numbers
        // mean.
        m_mode = readChoice(parser, kMode,
                            {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 0);
        m_path = readOutputName(parser, kCsv);
    }
    // Names are written only in modes 0 and 1; a name the CSV's encoding
    // cannot hold stops the run before any input, so no other output of the
    // run is left behind.
    void prepare(BatchContext &settings) override
    {
        const std::shared_ptr<const Palette> &palette = settings.ws.palette();
        if (m_path.isEmpty() || !palette || (m_mode != ColorTextMode::Name && m_mode != ColorTextMode::NameWithPosition))
            return;
        // The encoded names are dropped; the calls matter for their failure alone. With naming by
        // code the check runs on the palette renamed by its codes, since those are the texts the
        // cells will carry.
        writeNamedOutput(m_path, [&] {
            if (settings.ws.csvNaming == EntryNaming::Code)
                palette->namedByCodes().encodedNames(settings.ws.csvEncoding);
            else
                palette->encodedNames(settings.ws.csvEncoding);
        });
    }
    QStringList outputs() const override { return m_path.isEmpty() ? QStringList() : QStringList{m_path}; }
    void run(BatchContext &context) override
    {
        // The mode is the setting later outputs read as well.
        context.ws.setColorTextMode(m_mode);
        if (m_path.isEmpty())
            return;
        // The conversion fills the grid that is read below, so it has to come before either way of
        // writing.
        convertToColorText(context.ws);
        const QString path = context.output(m_path);
        writeNamedOutput(path, [&] {
            if (isStandardStream(path))
                writeToStandardOutput([&](QIODevice &out) { writeCsv(out, context.ws.colorTextGrid()); });
            else
                exportCsv(path, context.ws.colorTextGrid());
        });
    }

private:
    int m_mode = 0;
    QString m_path;
};

} // namespace

std::unique_ptr<BatchGroup> makeCsvGroup() { return std::make_unique<CsvGroup>(); }

} // namespace tesserin::batch
