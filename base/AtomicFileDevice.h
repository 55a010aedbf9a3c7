#pragma once

#include "base/AtomicFile.h"

#include <QIODevice>
#include <exception>

namespace tesserin {

// A write-only QIODevice over an AtomicFile, for writers that stream into a
// QIODevice (QPdfWriter): the bytes go to the temporary file as they come,
// and the target is replaced only by commit(). A write error is kept and
// thrown again by commit(), since the writers above ignore failed writes.
class AtomicFileDevice : public QIODevice {
public:
    explicit AtomicFileDevice(const QString &path);

    // Closes the device, throws the first write error if there was one, and
    // replaces the target.
    void commit();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    AtomicFile m_file;
    std::exception_ptr m_error;
};

} // namespace tesserin
