#pragma once

#include <cstddef>
#include <memory>

namespace tesserin {

// Memory for big pictures and files, in huge pages where the system offers
// them. Filling tens of megabytes of fresh memory otherwise costs mostly the
// kernel handing out and clearing small pages one fault at a time, which on
// this kind of machine took longer than decoding the picture itself.

// Bytes whose values are not set, for a picture's pixels or a file's
// bytes. Big blocks live in a mapping of their own; small ones, or when
// mapping fails, on the heap. Null when the memory cannot be had.
std::shared_ptr<unsigned char> newUninitializedMemory(std::size_t bytes) noexcept;

// A fresh mapping of length bytes of its own: it reads zero, a page is taken
// only when first written, and in huge pages where the system offers them,
// which also keeps the address translation of scattered reads cheap. Null
// when it cannot be had; unmapMemory gives it back.
void *mapFreshMemory(std::size_t length) noexcept;
void unmapMemory(void *address, std::size_t length) noexcept;

// A block of bytes of its own, released when the last owner goes.
class ByteBlock {
public:
    explicit ByteBlock(std::size_t size); // throws std::bad_alloc
    char *data() { return reinterpret_cast<char *>(m_data.get()); }
    const char *data() const { return reinterpret_cast<const char *>(m_data.get()); }
    std::size_t size() const { return m_size; }

private:
    std::shared_ptr<unsigned char> m_data;
    std::size_t m_size;
};

} // namespace tesserin
