/*
 * Hands out raw byte blocks from an anonymous mapping or from the heap, and ties each to the
 * release that matches its source. The shared pointer's deleter carries that choice, so an owner
 * need not know which one it holds.
 */
#include "base/BigMemory.h"

#include <new>
#include <sys/mman.h>

namespace tesserin {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// Below this a plain allocation is as fast and wastes no rounding.
constexpr std::size_t kMapFrom = 8 * kHugePage;

// Rounds up to whole huge pages: 16 MiB plus one byte becomes 18 MiB.
std::size_t roundToHugePages(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void *mapFreshMemory(std::size_t length) noexcept
{
    void *address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    if (address == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(address, length, MADV_HUGEPAGE);
#endif
    return address;
}

void unmapMemory(void *address, std::size_t length) noexcept
{
    ::munmap(address, length);
}

std::shared_ptr<unsigned char> newUninitializedMemory(std::size_t bytes) noexcept
{
    try {
        if (bytes >= kMapFrom) {
            // The deleter keeps the rounded length, because the whole mapping has to be given
            // back, not just the bytes asked for.
            const std::size_t length = roundToHugePages(bytes);
            if (void *address = mapFreshMemory(length))
                return std::shared_ptr<unsigned char>(static_cast<unsigned char *>(address),
                                                      [length](unsigned char *p) { unmapMemory(p, length); });
        }
        return std::shared_ptr<unsigned char>(new (std::nothrow) unsigned char[bytes ? bytes : 1],
                                              std::default_delete<unsigned char[]>());
    } catch (...) {
        // The control block could not be had.
        return nullptr;
    }
}

ByteBlock::ByteBlock(std::size_t size) : m_data(newUninitializedMemory(size)), m_size(size)
{
    if (!m_data)
        throw std::bad_alloc();
}

} // namespace tesserin
