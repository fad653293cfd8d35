#include "support/VFileStream.h"

#include "host/HostFile.h"
#include "support/RuntimeError.h"

namespace VLib3 {
namespace {

// A stream opens once; a second Open would leak or replace the file in use.
// An empty name is refused here, before the file system sees it.
template <typename Char>
bool OpenOnce(std::FILE*& file, const Char* name, host::FileAccess access, const char* heldError)
{
    if (file)
        ThrowRuntimeError(heldError);
    if (name[0] == 0)
        return false;
    file = host::OpenFile(name, access);
    return file != nullptr;
}

} // namespace

// Input

VIFStream::~VIFStream()
{
    if (file_)
        host::CloseFile(file_);
}

bool VIFStream::Open(const wchar_t* path)
{
    return OpenOnce(file_, path, host::FileAccess::ReadDenyWrite, "err VIStream Open");
}

bool VIFStream::Open(const char* name)
{
    return OpenOnce(file_, name, host::FileAccess::ReadDenyWrite, "err VIStream Open");
}

std::int32_t VIFStream::Tell()
{
    return file_ ? host::TellFile(file_) : -1;
}

int VIFStream::Seek(std::int32_t offset, int origin)
{
    return file_ ? host::SeekFile(file_, offset, origin) : -1;
}

std::int32_t VIFStream::ReadRaw(void* buffer, std::int32_t count)
{
    return file_ ? host::ReadFromFile(file_, buffer, count) : 0;
}

// Output

VOFStream::~VOFStream()
{
    if (file_)
        host::CloseFile(file_);
}

bool VOFStream::Open(const wchar_t* path)
{
    return OpenOnce(file_, path, host::FileAccess::WriteDenyAll, "err VOFStream Open");
}

bool VOFStream::Open(const char* name)
{
    return OpenOnce(file_, name, host::FileAccess::WriteDenyAll, "err VOFStream Open");
}

bool VOFStream::Close()
{
    if (!file_)
        return false;
    std::FILE* file = file_;
    file_ = nullptr;
    return host::CommitAndCloseFile(file);
}

std::int32_t VOFStream::WriteRaw(const void* buffer, std::int32_t count)
{
    return file_ ? host::WriteToFile(file_, buffer, count) : 0;
}

} // namespace VLib3
