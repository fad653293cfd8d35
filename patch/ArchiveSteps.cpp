#include "patch/ArchiveSteps.h"

#include "patch/FileProof.h"

using host::FileStatus;
using VLib3::VPath;

PatchResult WriteBlockToFile(FileLayer& files, const VPath& path, std::uint32_t size, const void* data)
{
    // Held unshared until its bytes are on the disk: a write that fails removes the file
    // it made through its own handle, never what another program put in its name since.
    LayerFile file(files);
    PatchResult result = StepResult(file.CreateNew(path.Text()));
    // A file of that name was there before: it is not ours to remove.
    if (result.Failed())
        return result;
    result = StepResult(file.Write(data, size));
    // A full disk may show only when the last bytes are flushed.
    if (!result.Failed())
        result = StepResult(file.FlushToReadBack());
    if (result.Failed()) {
        file.RemoveAndClose();
        return result;
    }
    // The bytes are on the disk; a refused close changes nothing of them.
    file.Close();
    return result;
}

PatchResult StagePayload(FileLayer& files, const ArchivePaths& archive, const Payload& payload,
                         const wchar_t* archiveName)
{
    if (!payload.data)
        return StepFailed(PatchFailure::DamagedProgram, archiveName);
    // Held unshared from its making to its read-back and, where that fails, its removal:
    // what goes is then the file this step made, never bytes another program put in its name.
    LayerFile file(files);
    PatchResult result = StepResult(file.CreateNew(archive.staged.Text()));
    // A file already of the staged file's name is named itself, and is not ours to remove.
    if (result.Failed()) {
        result.fileName = result.failure == PatchFailure::InTheWay ? PatchFileNameOf(archive.staged) : archiveName;
        return result;
    }
    result = StepResult(file.Write(payload.data, payload.size));
    // A full disk may show only when the last bytes are flushed.
    if (!result.Failed())
        result = StepResult(file.FlushToReadBack());
    // A disk can lose bytes it took, or hand back others.
    if (!result.Failed() && !FileHolds(file, payload.size, payload.data))
        result = StepFailed(PatchFailure::Other);
    if (result.Failed()) {
        file.RemoveAndClose();
        result.fileName = archiveName;
        return result;
    }
    // The bytes are on the disk and proven; a refused close changes nothing of them.
    file.Close();
    return kStepDone;
}

PatchResult ReplaceArchive(FileLayer& files, const VPath& source, const VPath& target, const wchar_t* fileName)
{
    // A program that holds the archive refuses the replace with a sharing violation
    // or with access denied, depending on how it opened the file.
    auto isHeld = [](FileStatus s) { return s == FileStatus::InUse || s == FileStatus::Denied; };
    FileStatus status = RetryWhileHeld(files, [&] { return files.Move(source.Text(), target.Text(), true); }, isHeld);
    // The pre-flight found the archive writable: a refusal now comes from a program holding it.
    if (status == FileStatus::Denied)
        status = FileStatus::InUse;
    // A link in the place of the file to put in: that file is what stands in the way.
    if (status == FileStatus::Link)
        return StepFailed(PatchFailure::InTheWay, PatchFileNameOf(source));
    return StepResult(status, fileName);
}

PatchResult RemovePatchFile(FileLayer& files, const VPath& path, const wchar_t* fileName)
{
    FileStatus status = files.Remove(path.Text());
    return status == FileStatus::NotFound ? kStepDone : StepResult(status, fileName);
}

PatchResult ReplaceArchives(FileLayer& files, const PatchPaths& paths, const JournalContents& journal)
{
    bool replaced[kArchiveCount] = {};
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchivePaths& archive = paths.archives[i];
        PatchResult result = ReplaceArchive(files, archive.staged, archive.target, kArchiveNames[i]);
        if (!result.Failed()) {
            replaced[i] = true;
            continue;
        }
        result.archivesMixed = PutArchivesBack(files, paths, journal, replaced).Failed();
        // What cannot go now stays in the journal's care; the next start removes it.
        if (!result.archivesMixed)
            RemovePatchFiles(files, paths, paths.replacing, kReplacingName);
        return result;
    }
    return kStepDone;
}

PatchResult PutArchivesBack(FileLayer& files, const PatchPaths& paths, const JournalContents& journal,
                            const bool (&replaced)[kArchiveCount])
{
    // Every copy is checked before any archive is touched: an undo that stops half-way
    // would leave a new mix.
    for (int i = 0; i < kArchiveCount; ++i) {
        if (replaced[i] && journal.archives[i].existed &&
            !IsOwnCopy(files, paths.archives[i].copy, journal.archives[i]))
            return StepFailed(PatchFailure::InTheWay, kCopyNames[i]);
    }
    for (int i = kArchiveCount - 1; i >= 0; --i) {
        if (!replaced[i])
            continue;
        const ArchivePaths& archive = paths.archives[i];
        PatchResult result = journal.archives[i].existed
                                 ? ReplaceArchive(files, archive.copy, archive.target, kArchiveNames[i])
                                 : RemovePatchFile(files, archive.target, kArchiveNames[i]);
        if (result.Failed())
            return result;
    }
    return kStepDone;
}

PatchResult RemovePatchFiles(FileLayer& files, const PatchPaths& paths, const VPath& journalPath,
                              const wchar_t* journalName)
{
    PatchResult first = kStepDone;
    for (int i = 0; i < kArchiveCount; ++i) {
        for (PatchResult result : {RemovePatchFile(files, paths.archives[i].staged, kStagedNames[i]),
                                   RemovePatchFile(files, paths.archives[i].copy, kCopyNames[i])}) {
            if (result.Failed() && !first.Failed())
                first = result;
        }
    }
    // The journal stays while any of its files does.
    if (first.Failed())
        return first;
    return RemovePatchFile(files, journalPath, journalName);
}
