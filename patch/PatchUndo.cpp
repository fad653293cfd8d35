/*
 * Ends a patch by giving replaced archives their former state back, then clearing away the patch's
 * own staged files, copies and journal. Both functions work through the file layer and return the
 * first failure they meet. Putting back needs the copies, so it has to run before the discard,
 * which deletes them.
 */
#include "patch/PatchUndo.h"

#include "patch/ArchiveMove.h"

using VLib3::VPath;

PatchResult PutArchivesBack(FileLayer& files, const PatchPaths& paths, const JournalContents& journal,
                            const bool (&replaced)[kArchiveCount])
{
    // Every copy is checked before any archive is touched: an undo that stops half-way
    // would leave a new mix.
    for (int i = 0; i < kArchiveCount; ++i) {
        if (replaced[i] && journal.archives[i].existed &&
            !IsOwnCopy(files, paths.archives[i].copy, journal.archives[i]))
            return StepFailed(PatchFailure::NotOurs, kCopyNames[i]);
    }
    // Recovery undoes a mix only while the last archive is old, so that one goes back first.
    for (int i = kArchiveCount - 1; i >= 0; --i) {
        if (!replaced[i])
            continue;
        const ArchivePaths& archive = paths.archives[i];
        PatchResult result = journal.archives[i].existed
                                 ? ReplaceArchive(files, archive.copy, archive.target, kArchiveNames[i])
                                 : RemoveOurs(files, archive.target, kArchiveNames[i]);
        if (result.Failed())
            return result;
    }
    return kStepDone;
}

PatchResult DiscardPatchFiles(FileLayer& files, const PatchPaths& paths, const VPath& journalPath,
                              const wchar_t* journalName)
{
    PatchResult first = kStepDone;
    for (int i = 0; i < kArchiveCount; ++i) {
        for (PatchResult result : {RemoveOurs(files, paths.archives[i].staged, kStagedNames[i]),
                                   RemoveOurs(files, paths.archives[i].copy, kCopyNames[i])}) {
            // A failure does not end the loop: the other files are still tried, and the first
            // failure is kept.
            if (result.Failed() && !first.Failed())
                first = result;
        }
    }
    // The journal stays while any of its files does.
    if (first.Failed())
        return first;
    return RemoveOurs(files, journalPath, journalName);
}
