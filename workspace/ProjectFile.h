#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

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
// and settings by "palette-ref"; in memory they are inline again, as
// "palette-gpl". Such a project is version 2, because a reader of version 1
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

// The SHA-256 of a file's bytes, in hex; throws tesserin::Error naming the
// file when it cannot be read.
QString fileSha256(const QString &path);

} // namespace tesserin
