#include "patch/PatchReplace.h"

#include "patch/ArchiveMove.h"
#include "patch/PatchUndo.h"
#include "patch/PayloadCatalogue.h"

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
        result.changed = PutArchivesBack(files, paths, journal, replaced).Failed();
        // What cannot go now stays in the journal's care; the next start removes it.
        if (!result.changed)
            DiscardPatchFiles(files, paths, paths.replacing, kReplacingName);
        return result;
    }
    return kStepDone;
}
