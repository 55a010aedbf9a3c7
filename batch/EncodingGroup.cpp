/*
 * Carries the chosen CSV encoding from the command line to the workspaces, once for the settings
 * used in preparation and once for the workspace of an input.
 */
#include "batch/BatchGroup.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace tesserin::batch {

namespace {

const QString kEncoding = QStringLiteral("encoding");

// The encoding the CSV file is written in.
class EncodingGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kEncoding,
                          QCoreApplication::translate("BatchTool", "Encoding of the CSV file: Shift_JIS, or UTF-8 with a byte-order mark "
                                         "(default sjis)."),
                          QStringLiteral("sjis|utf8")});
    }
    void read(const QCommandLineParser &parser) override
    {
        // Index 1 is "utf8"; index 0, which is also the default, gives Shift_JIS.
        m_encoding = readChoice(parser, kEncoding, {QStringLiteral("sjis"), QStringLiteral("utf8")}, 0) == 1
                         ? TextEncoding::Utf8
                         : TextEncoding::ShiftJis;
    }
    // CsvGroup::prepare() tests the color names against this value, so this step has to prepare
    // before it; otherwise the names would be tested against whatever encoding the settings held
    // before.
    void prepare(BatchContext &settings) override { settings.ws.csvEncoding = m_encoding; }
    void run(BatchContext &context) override { context.ws.csvEncoding = m_encoding; }

private:
    TextEncoding m_encoding = TextEncoding::ShiftJis;
};

} // namespace

std::unique_ptr<BatchGroup> makeEncodingGroup() { return std::make_unique<EncodingGroup>(); }

} // namespace tesserin::batch
