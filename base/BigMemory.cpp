#include "base/BigMemory.h"

#include <new>
#include <sys/mman.h>

namespace tesserin {

namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// Below this a plain allocation is as fast and wastes no rounding.
constexpr std::size_t kMapFrom = 8 * kHugePage;

std::size_t roundToHugePages(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void *mapHuge(std::size_t length) noexcept
{
    void *address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(address, length, MADV_HUGEPAGE);
#endif
    return address;
}

struct Mapping {
    void *address;
    std::size_t length;
};

void unmapImage(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

QImage newRgb888Image(int width, int height)
{
    // Rows start on four-byte boundaries, as in every QImage.
    const qsizetype bytesPerLine = (qsizetype(width) * 3 + 3) / 4 * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    if (width > 0 && height > 0 && bytes >= kMapFrom) {
        const std::size_t length = roundToHugePages(bytes);
        if (void *address = mapHuge(length)) {
            auto *mapping = new Mapping{address, length};
            QImage image(static_cast<uchar *>(address), width, height, bytesPerLine, QImage::Format_RGB888,
                         unmapImage, mapping);
            if (!image.isNull())
                return image;
            unmapImage(mapping);
        }
    }
    return QImage(width, height, QImage::Format_RGB888);
}

ByteBlock::ByteBlock(std::size_t size) : m_size(size)
{
    if (size >= kMapFrom) {
        const std::size_t length = roundToHugePages(size);
        if (void *address = mapHuge(length)) {
            m_data = std::shared_ptr<char>(static_cast<char *>(address),
                                           [length](char *p) { ::munmap(p, length); });
            return;
        }
    }
    m_data = std::shared_ptr<char>(new char[size ? size : 1], std::default_delete<char[]>());
}

} // namespace tesserin
