#include "picture/FileBytesBudget.h"

#include <algorithm>
#include <utility>

namespace tesserin {

FileBytesBudget::FileBytesBudget(std::size_t limit) : m_limit(limit) {}

FileBytesBudget::Share FileBytesBudget::take(std::size_t bytes)
{
    std::unique_lock lock(m_mutex);
    m_freed.wait(lock, [&] { return m_held == 0 || bytes <= m_limit - std::min(m_held, m_limit); });
    m_held += bytes;
    return Share(this, bytes);
}

void FileBytesBudget::giveBack(std::size_t bytes) noexcept
{
    {
        const std::lock_guard lock(m_mutex);
        m_held -= bytes;
    }
    m_freed.notify_all();
}

FileBytesBudget &FileBytesBudget::readers()
{
    // A file of the largest picture we read fits alone; below that, files
    // are held side by side up to a quarter of a gigabyte.
    static FileBytesBudget budget(std::size_t(256) * 1024 * 1024);
    return budget;
}

FileBytesBudget::Share::Share(Share &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

FileBytesBudget::Share &FileBytesBudget::Share::operator=(Share &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

FileBytesBudget::Share::~Share()
{
    release();
}

void FileBytesBudget::Share::release() noexcept
{
    if (m_budget)
        m_budget->giveBack(m_bytes);
    m_budget = nullptr;
    m_bytes = 0;
}

} // namespace tesserin
