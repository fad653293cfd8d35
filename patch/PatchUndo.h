#pragma once
#include "patch/FileLayer.h"
#include "patch/Journal.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

// The archives marked replaced (all holding their payloads) get their old bytes back,
// the last first: the copy moved back over the archive when its bytes are those the
// journal gives, the archive removed when the journal says there was none. Nothing is put
// back on the journal's word alone: a copy that does not match stops the undo, and that
// copy is named.
PatchResult PutArchivesBack(FileLayer& files, const PatchPaths& paths, const JournalContents& journal,
                            const bool (&replaced)[kArchiveCount]);

// The staged files and copies go, then the journal at `journalPath` (either name), so
// that whatever an interruption leaves stays under the journal.
PatchResult DiscardPatchFiles(FileLayer& files, const PatchPaths& paths, const VLib3::VPath& journalPath,
                              const wchar_t* journalName);
