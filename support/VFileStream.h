#pragma once
#include "support/VStream.h"

#include <cstdio>

namespace VLib3 {

// Input stream over a file, opened "rb" and denying write access to others.
class VIFStream final : public VIStream {
public:
    VIFStream() = default;
    ~VIFStream();
    VIFStream(const VIFStream&) = delete;
    VIFStream& operator=(const VIFStream&) = delete;

    bool Open(const wchar_t* path);  // by the wide name itself, never through the code page
    bool Open(const char* name);     // ANSI code page; the library's own, the program opens by wide name

    bool IsOutput() override { return false; }
    bool IsInput() override { return true; }
    std::int32_t Tell() override;
    int Seek(std::int32_t offset, int origin) override;
    std::int32_t ReadRaw(void* buffer, std::int32_t count) override;

private:
    std::FILE* file_ = nullptr;
};

// Output stream over a file, opened "wb" (created or emptied) and denying all access to others.
// The library's own: the program writes its files through the engine's file layer.
class VOFStream final : public VOStream {
public:
    VOFStream() = default;
    ~VOFStream();
    VOFStream(const VOFStream&) = delete;
    VOFStream& operator=(const VOFStream&) = delete;

    bool Open(const wchar_t* path);
    bool Open(const char* name);

    // Flushes to the disk and closes: true only when every accepted byte reached the file.
    // Afterwards the stream holds no file.
    bool Close();

    bool IsOutput() override { return true; }
    bool IsInput() override { return false; }
    std::int32_t WriteRaw(const void* buffer, std::int32_t count) override;

private:
    std::FILE* file_ = nullptr;
};

} // namespace VLib3
