#include "patch/PatchStaging.h"

#include "patch/FileWrite.h"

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
