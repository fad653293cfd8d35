#pragma once
#include <cstddef>

namespace host {

// A scratch block from the process heap, freed at the end of the object. Wine's
// CopyFileExW takes its buffer from that heap too, while Wine's C runtime keeps a heap of
// its own: a read-back buffer from malloc and the backups' copy buffer grew both heaps.
class HeapBuffer {
public:
    explicit HeapBuffer(std::size_t size);
    ~HeapBuffer();
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;

    // Null when the heap had no room.
    unsigned char* Data() const { return data_; }
    std::size_t Size() const { return data_ ? size_ : 0; }

private:
    unsigned char* data_;
    std::size_t size_;
};

} // namespace host
