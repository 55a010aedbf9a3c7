#pragma once

#include "colortext/StockList.h"
#include "imaging/Reduction.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <vector>

namespace tesserin {

// A project file (.tesserin): JSON with a format name and a version, the
// source picture (its absolute path, the name as given and its SHA-256),
// the folder relative names start from, and the settings and output names
// keyed by the command-line tool's option names ("reduce", "palette",
// "mode", "csv" ...). A setting added later is one more optional key; a
// reader ignores none of them, so an unknown one is refused where it is
// used rather than dropped.
//
// A project made in the windows also records the picture commands applied
// since the picture was opened ("steps", see ProjectSteps.h), which
// reopening replays, and the creation date its PDFs carry ("created"). Its
// palettes are written once each under "palettes" and named from the steps
// and settings by "palette-ref" (and "palette-corrected-ref"); in memory
// they are inline again, as "palette-gpl" (and "palette-corrected-gpl"). Such a project is version 2, because a reader of version 1
// would run its settings instead of its steps; one without steps is still
// written as version 1.
struct Project {
    static constexpr int currentVersion = 2;

    QString sourcePath;  // absolute
    QString sourceGiven; // as the user gave it
    QString sourceSha256;
    QString directory;
    QJsonObject settings;
    QJsonObject outputs;
    // Whether the project replays steps (the file has "steps"), and them.
    bool replaysSteps = false;
    QJsonArray steps;
    // When the work began, the PDFs' creation date; invalid when not recorded.
    QDateTime created;

    // The bytes of the file; the checksum is taken from the source now.
    // Throws tesserin::Error when the source cannot be read.
    QByteArray toJson() const;
    // Reads a project and checks its source: a file that is not a project,
    // of an unknown version, or whose source picture moved or changed since
    // throws tesserin::Error naming it. Nothing else is touched.
    static Project read(const QString &path);
    // A project of the picture at sourcePath, its checksum taken now.
    static Project of(const QString &sourcePath);
};

// What the palette window holds beyond the palette's name, as a project
// made in the windows keeps it in its settings, under the command-line
// tool's option names where it has one:
//   "finishes": true       special finishes may be used (--finishes)
//   "palette-corrected-gpl" the whole palette picked, with the user's
//                          corrections, as GIMP palette text; left out when
//                          nothing was corrected
//   "palette-off": [I, ...] the entries switched off, by their place (from 0)
//                          in that palette
//   "max-colors": "N"      the plan's number of colors (--max-colors)
//   "min-region": "N"      the plan's clean-up (--min-region)
//   "plan-reduce": "simple|diffusion" the plan's method
//   "stock-table": [[CODE, COUNT, PACK, PRICE], ...] the stock typed per
//                          entry; each cell a string or a number, "" or
//                          null where nothing is given
// A key left out (a project of an older program) gives the window's start:
// no limit, no clean-up, no stock, every entry on and none corrected.
struct MaterialChoice {
    bool finishes = false;
    QString correctedGpl;
    std::vector<int> off;
    int maxColors = 0; // 0: no limit
    int minRegion = 0; // 0: no clean-up
    ReductionMethod planMethod = ReductionMethod::Simple;
    std::vector<StockRow> stock;
    bool operator==(const MaterialChoice &) const = default;
};
// Adds the choice's keys to a project's settings; those at the start are
// left out.
void putMaterialChoice(QJsonObject &settings, const MaterialChoice &choice);
// The choice a project's settings record. A value that cannot be one (a
// number of colors out of range, a place that is not a whole number) reads
// as the start, as a window cannot show it; a bad stock cell is kept as
// typed, for the plan to refuse when it runs.
MaterialChoice materialChoiceOf(const QJsonObject &settings);
// A project's "stock-table" as the rows it gives; rows without a code are
// left out.
std::vector<StockRow> stockTableOf(const QJsonValue &table);

// The SHA-256 of a file's bytes, in hex; throws tesserin::Error naming the
// file when it cannot be read.
QString fileSha256(const QString &path);

} // namespace tesserin
