#include "patch/PatchSteps.h"

#include "host/HostBuffer.h"

#include <cstring>

using VLib3::VPath;

PatchFailure WriteBlockToFile(FileLayer& files, const VPath& path, std::uint32_t size, const void* data)
{
    PatchFailure failure;
    {
        LayerFile file(files);
        failure = FailureFromStatus(file.CreateNew(path.Text()));
        // A file of that name was there before: it is not ours to remove.
        if (failure != FailureNone)
            return failure;
        failure = FailureFromStatus(file.Write(data, size));
        // A full disk may show only when the last bytes are flushed.
        if (failure == FailureNone)
            failure = FailureFromStatus(file.FlushAndClose());
    }
    if (failure != FailureNone)
        files.Remove(path.Text());
    return failure;
}

PatchFailure VerifyStagedFile(FileLayer& files, const VPath& path, std::uint32_t size, const void* data)
{
    LayerFile file(files);
    if (file.OpenToRead(path.Text()) != FileLayer::Status::Ok)
        return FailureOther;
    const auto* expected = static_cast<const unsigned char*>(data);
    const host::HeapBuffer chunk(64 * 1024);
    if (!chunk.Data())
        return FailureOther;
    std::uint32_t offset = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (file.Read(chunk.Data(), static_cast<std::uint32_t>(chunk.Size()), &got) != FileLayer::Status::Ok)
            return FailureOther;
        if (got == 0)
            break;
        if (got > size - offset || std::memcmp(chunk.Data(), expected + offset, got) != 0)
            return FailureOther;
        offset += got;
    }
    return offset == size ? FailureNone : FailureOther;
}

PatchFailure InstallPayload(FileLayer& files, const ArchivePaths& archive, const Payload& payload)
{
    if (!payload.data)
        return FailureDamagedProgram;
    PatchFailure failure = WriteBlockToFile(files, archive.staged, payload.size, payload.data);
    if (failure != FailureNone)
        return failure;
    failure = VerifyStagedFile(files, archive.staged, payload.size, payload.data);
    if (failure != FailureNone)
        files.Remove(archive.staged.Text());
    return failure;
}
