#include "base/AtomicFileDevice.h"

namespace tesserin {

AtomicFileDevice::AtomicFileDevice(const QString &path) : m_file(path)
{
    open(QIODevice::WriteOnly);
}

qint64 AtomicFileDevice::writeData(const char *data, qint64 size)
{
    if (m_error)
        return -1;
    try {
        m_file.write(data, static_cast<std::size_t>(size));
    } catch (...) {
        // Exceptions must not cross the writer's own code; commit() throws it.
        m_error = std::current_exception();
        return -1;
    }
    return size;
}

void AtomicFileDevice::commit()
{
    close();
    if (m_error)
        std::rethrow_exception(m_error);
    m_file.commit();
}

} // namespace tesserin
