/*
 * Pairs one HeapAlloc with one HeapFree; the block's bytes start out uninitialised.
 */
#include "host/HostBuffer.h"

#include <windows.h>

namespace host {

HeapBuffer::HeapBuffer(std::size_t size)
    : data_(static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, size))), size_(size)
{
}

HeapBuffer::~HeapBuffer()
{
    if (data_)
        HeapFree(GetProcessHeap(), 0, data_);
}

} // namespace host
