/*
 * Reads how many columns and rows the printed picture is divided into and places that in the batch
 * context for the outputs that follow. The outputs have to run after this step to see the value.
 */
#include "batch/BatchGroup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

namespace tesserin::batch {

namespace {

const QString kDivisions = QStringLiteral("divisions");

// One --divisions for every printed output (the chart and the tiles), so the
// same division means the same thing to both.
class DivisionsGroup : public BatchGroup {
public:
    void declare(QCommandLineParser &parser) override
    {
        parser.addOption({kDivisions,
                          QCoreApplication::translate("BatchTool", "Divide the printed picture into COLUMNS x ROWS (default 1x1)."),
                          QStringLiteral("COLUMNSxROWS")});
    }
    void read(const QCommandLineParser &parser) override
    {
        if (!parser.isSet(kDivisions))
            return;
        const QString text = parser.value(kDivisions);
        // The anchors make the whole text count: "3x2" gives the captures 3 and 2, while "3x" or
        // "3x2x1" does not match. Being static, the pattern is built once.
        static const QRegularExpression form(QStringLiteral("^(\\d+)[xX](\\d+)$"));
        const auto match = form.match(text);
        if (!match.hasMatch())
            throw UsageError(QCoreApplication::translate("BatchTool", "--divisions: '%1' is not COLUMNSxROWS").arg(text));
        // The pattern settles the form alone, and "0x2" matches it as well, so the range of each
        // number is left to readPositiveInt().
        m_divisions = QSize(readPositiveInt(match.captured(1), QStringLiteral("--divisions columns")),
                            readPositiveInt(match.captured(2), QStringLiteral("--divisions rows")));
    }
    void run(BatchContext &context) override { context.divisions = m_divisions; }

private:
    // Stays one column by one row when the option is absent, as read() then returns early.
    QSize m_divisions{1, 1};
};

} // namespace

std::unique_ptr<BatchGroup> makeDivisionsGroup() { return std::make_unique<DivisionsGroup>(); }

} // namespace tesserin::batch
