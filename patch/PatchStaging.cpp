#include "patch/FileRetry.h"
#include "patch/PatchSteps.h"
#include "support/VFileStream.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using VLib3::VPath;

namespace {

// A write that stopped short is a full disk when the disk has no room left for it.
PatchFailure WriteFailure(const VPath& path, std::uint32_t size)
{
    VPath folder = path;
    folder.ToParent();
    std::uint64_t freeBytes = 0;
    if (host::FreeDiskBytes(folder.Text(), &freeBytes) && freeBytes < size)
        return FailureDiskFull;
    return FailureOther;
}

} // namespace

VPath ArchivePath(const VPath& installDir, const wchar_t* fileName)
{
    VPath path = installDir;
    path.Append(fileName);
    return path;
}

namespace {

// The archive's name with another extension: never longer than the archive's path.
VPath SiblingPath(const VPath& installDir, const wchar_t* fileName, const wchar_t* extension)
{
    std::wstring name(fileName);
    name.erase(std::min(name.rfind(L'.'), name.size()));
    name += extension;
    return ArchivePath(installDir, name.c_str());
}

} // namespace

VPath StagedPath(const VPath& installDir, const wchar_t* fileName)
{
    return SiblingPath(installDir, fileName, L".new");
}

VPath BackupPath(const VPath& installDir, const wchar_t* fileName)
{
    return SiblingPath(installDir, fileName, L".old");
}

PatchFailure WriteBlockToFile(const VPath& path, std::uint32_t size, const void* data)
{
    VLib3::VOFStream stream;
    if (!stream.Open(path.Text()))
        return FailureFromStatus(host::LastFileStatus());
    try {
        stream.WriteBytes(data, static_cast<std::int32_t>(size));
    } catch (const std::exception&) {
        stream.Close();
        return WriteFailure(path, size);
    }
    // A full disk may show only when the last bytes are flushed.
    if (!stream.Close())
        return WriteFailure(path, size);
    return FailureNone;
}

PatchFailure VerifyStagedFile(const VPath& path, std::uint32_t size, const void* data)
{
    host::FileReader reader;
    if (!reader.Open(path.Text()))
        return FailureOther;
    const auto* expected = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> chunk(64 * 1024);
    std::uint32_t offset = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (!reader.Read(chunk.data(), static_cast<std::uint32_t>(chunk.size()), &got))
            return FailureOther;
        if (got == 0)
            break;
        if (got > size - offset || std::memcmp(chunk.data(), expected + offset, got) != 0)
            return FailureOther;
        offset += got;
    }
    return offset == size ? FailureNone : FailureOther;
}

PatchFailure InstallPayload(const VPath& installDir, const wchar_t* fileName, std::uint16_t id,
                            PayloadLookup lookup)
{
    Payload payload = lookup(id);
    if (!payload.data)
        return FailureDamagedProgram;
    VPath staged = StagedPath(installDir, fileName);
    PatchFailure failure = WriteBlockToFile(staged, payload.size, payload.data);
    if (failure == FailureNone)
        failure = VerifyStagedFile(staged, payload.size, payload.data);
    if (failure != FailureNone)
        host::DeleteFileQuietly(staged.Text());
    return failure;
}
