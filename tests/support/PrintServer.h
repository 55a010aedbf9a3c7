#pragma once

#include <QString>
#include <QtGlobal>

// The private print server that ctest starts around the printing tests
// (tests/cups): its queue writes every job it is sent as a PDF.
namespace tesserin::test {

// The folder where the queue named by the variable leaves its PDFs (the
// default queue's, or the chart queue's TESSERIN_CUPS_CHART_PDF_DIR, which
// falls back to the default one); empty when no server was started.
inline QString printServerPdfFolder(const char *variable = "TESSERIN_CUPS_PDF_DIR")
{
    QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TESSERIN_CUPS_PDF_DIR");
    return folder;
}

// What a printing test says when there is no server.
inline constexpr char kNoPrintServer[] =
    "TESSERIN_CUPS_PDF_DIR is not set: no private print server. ctest starts one for the printing tests "
    "(tests/cups; it needs root)";

} // namespace tesserin::test
