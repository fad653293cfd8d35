#pragma once
#include "patch/FileLayer.h"
#include "patch/Journal.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

#include <cstdint>

// The steps that change files beside and in place of the archives, each of which a crash
// can fall before or after: a block written to a new file, a payload staged, an archive
// replaced in one step, all of them replaced in order with the way back, the archives
// put back from their copies, and the patch's files discarded. Each step leaves no file
// half-made under a name the patch uses, and never overwrites or removes a file it did
// not make.

// Virus scanners and indexers hold a freshly written file for a moment: an operation
// refused that way is tried again, ten times over about a second.
template <typename Attempt, typename IsHeld>
host::FileStatus RetryWhileHeld(FileLayer& files, Attempt attempt, IsHeld isHeld)
{
    host::FileStatus status = attempt();
    for (int tries = 1; tries < 10 && isHeld(status); ++tries) {
        files.Pause(100);
        status = attempt();
    }
    return status;
}

// Creates path, where no file may be yet, writes the bytes, puts them on the disk and
// closes. On failure no file of that name is left but one that was there before.
PatchResult WriteBlockToFile(FileLayer& files, const VLib3::VPath& path, std::uint32_t size, const void* data);

// Writes the payload in full to its staged file and reads it back through the handle that
// made it, which nobody else may use meanwhile. The archive itself is not touched; on
// failure the file made is removed through that handle, and a file that was there first
// stays, named itself. Other failures name the archive.
PatchResult StagePayload(FileLayer& files, const ArchivePaths& archive, const Payload& payload,
                         const wchar_t* archiveName);

// Puts a file in place of the archive in one step, waiting briefly while another
// program holds the archive. The failure names fileName.
PatchResult ReplaceArchive(FileLayer& files, const VLib3::VPath& source, const VLib3::VPath& target,
                           const wchar_t* fileName);

// Removes a patch file; one that is gone already is no failure.
PatchResult RemovePatchFile(FileLayer& files, const VLib3::VPath& path, const wchar_t* fileName);

// Puts every staged file in place of its archive, in order. When one cannot be
// replaced, the archives replaced before it get their old bytes back, so that the game
// never runs on a mix of old and new archives, and the patch's files go; the result's
// `archivesMixed` says that an archive could not be put back, and then the journal and the
// copies stay for the next start. The journal and the copies stay after the last
// archive too: the caller finishes.
PatchResult ReplaceArchives(FileLayer& files, const PatchPaths& paths, const JournalContents& journal);

// The archives marked replaced (all holding their payloads) get their old bytes back,
// the last first: the copy moved back over the archive when its bytes are those the
// journal gives, the archive removed when the journal says there was none. Nothing is put
// back on the journal's word alone: a copy that does not match stops the undo, and that
// copy is named.
PatchResult PutArchivesBack(FileLayer& files, const PatchPaths& paths, const JournalContents& journal,
                            const bool (&replaced)[kArchiveCount]);

// The staged files and copies go, then the journal at `journalPath` (either name), so
// that whatever an interruption leaves stays under the journal.
PatchResult RemovePatchFiles(FileLayer& files, const PatchPaths& paths, const VLib3::VPath& journalPath,
                              const wchar_t* journalName);
