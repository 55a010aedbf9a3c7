#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tesserin {

// File names on Linux are bytes, and not every name is UTF-8: old Shift_JIS
// names are common on shared disks. These map between the bytes and QString
// without loss: UTF-8 decodes as usual, and every byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC80 + byte, which maps back to
// that byte. Qt's own conversion turns such bytes into U+FFFD for good.
QString fileNameFromBytes(const QByteArray &bytes);
QByteArray fileNameBytes(const QString &name);

// The folder part of a path of bytes: "." for a bare name, "/" for a name
// at the root, else everything before the last slash; and the last name,
// everything after it.
QByteArray folderOfPath(const QByteArray &path);
QByteArray lastNameOfPath(const QByteArray &path);

// The program's arguments (argv[0] first), each mapped as above, so that a
// file name given on the command line reaches the file under its exact bytes.
QStringList argumentsFromArgv(int argc, const char *const *argv);

} // namespace tesserin
