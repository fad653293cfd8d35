#include "patch/PatchStaging.h"

using VLib3::VPath;

PatchResult WriteBlockToFile(FileLayer& files, const VPath& path, std::uint32_t size, const void* data)
{
    PatchResult result;
    {
        LayerFile file(files);
        result = StepResult(file.CreateNew(path.Text()));
        // A file of that name was there before: it is not ours to remove.
        if (result.Failed())
            return result;
        result = StepResult(file.Write(data, size));
        // A full disk may show only when the last bytes are flushed.
        if (!result.Failed())
            result = StepResult(file.FlushAndClose());
    }
    if (result.Failed())
        files.Remove(path.Text());
    return result;
}

PatchResult InstallPayload(FileLayer& files, const ArchivePaths& archive, const Payload& payload,
                           const wchar_t* archiveName)
{
    if (!payload.data)
        return StepFailed(PatchFailure::DamagedProgram, archiveName);
    PatchResult result = WriteBlockToFile(files, archive.staged, payload.size, payload.data);
    if (result.Failed()) {
        // A file already of the staged file's name is named itself.
        result.fileName = result.failure == PatchFailure::NotOurs ? OwnFileNameOf(archive.staged) : archiveName;
        return result;
    }
    if (FileHolds(files, archive.staged, payload))
        return kStepDone;
    files.Remove(archive.staged.Text());
    return StepFailed(PatchFailure::Other, archiveName);
}
