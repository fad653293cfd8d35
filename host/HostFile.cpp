/*
 * Wraps C runtime streams for callers that count in signed 32-bit numbers. The caller owns an
 * opened stream and ends it with exactly one of the two closing calls. Written data needs
 * CommitAndCloseFile, because CloseFile drops the result of fclose and with it a failed last
 * write.
 */
#include "host/HostFile.h"

#include <io.h>
#include <share.h>

namespace host {

std::FILE* OpenFile(const char* name, FileAccess access)
{
    if (access == FileAccess::ReadDenyWrite)
        return _fsopen(name, "rb", _SH_DENYWR);
    return _fsopen(name, "wb", _SH_DENYRW);
}

std::FILE* OpenFile(const wchar_t* path, FileAccess access)
{
    if (access == FileAccess::ReadDenyWrite)
        return _wfsopen(path, L"rb", _SH_DENYWR);
    return _wfsopen(path, L"wb", _SH_DENYRW);
}

std::int32_t ReadFromFile(std::FILE* file, void* buffer, std::int32_t count)
{
    // A negative count would become a huge size_t in the cast below.
    if (count <= 0)
        return 0;
    return static_cast<std::int32_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), file));
}

std::int32_t WriteToFile(std::FILE* file, const void* buffer, std::int32_t count)
{
    if (count <= 0)
        return 0;
    return static_cast<std::int32_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(count), file));
}

std::int32_t TellFile(std::FILE* file)
{
    return static_cast<std::int32_t>(std::ftell(file));
}

int SeekFile(std::FILE* file, std::int32_t offset, int origin)
{
    return std::fseek(file, offset, origin);
}

bool CommitAndCloseFile(std::FILE* file)
{
    bool flushed = std::fflush(file) == 0;
    // fflush only hands the bytes to the system cache; _commit (FlushFileBuffers) puts
    // them on the disk, where a full or failing disk shows.
    bool committed = flushed && _commit(_fileno(file)) == 0;
    // Reached after a failed flush or commit too, so the stream is released on every path.
    bool closed = std::fclose(file) == 0;
    return flushed && committed && closed;
}

void CloseFile(std::FILE* file)
{
    std::fclose(file);
}

} // namespace host
