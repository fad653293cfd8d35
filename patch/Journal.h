#pragma once
#include "patch/Edition.h"
#include "patch/FileLayer.h"
#include "patch/FileProof.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"
#include "patch/SaveData.h"

#include <cstdint>

// The patch's journal, "Patch.qv1" while files are prepared and "Patch.qv2" once archives
// are replaced. It holds only what the disk cannot tell afterwards: which archives were
// there before, their old sizes and SHA-256, the edition, the player's choice about the
// saves and, when they are to go, which saves were there with their sizes and SHA-256.
// It carries a format mark and a checksum: a file of either name that does not verify is
// no journal at all, neither cut short nor anything else.

// What the journal holds; archives are as they were before the patch. A recovery that
// completes a patch writes one too, so that a kill inside it ends at the next start;
// such a journal only ever completes, as its archives are no old bytes to go back to.
struct JournalContents {
    Edition edition = EditionUnknown;
    bool removeSaves = false;
    bool completing = false;
    // The save folder the run chose, as SaveFolderMark gives it: under Program Files each
    // account has its own, and only that one may lose its saves.
    unsigned char saveFolder[32] = {};
    ArchiveMeasure archives[kArchiveCount];
    // The saves found before the patch began, the only ones that may go. A journal of the
    // earlier format, which listed none, lets none go.
    FoundSaves saves;
};

// The mark of a save folder a journal keeps: the SHA-256 of its path. False when it
// cannot be taken.
bool SaveFolderMark(const VLib3::VPath& saveDir, unsigned char (&mark)[32]);

enum class JournalState {
    None,         // no file or folder of that name
    Verified,     // a whole journal: its format mark and checksum hold
    NotAJournal,  // something of that name that is no journal (damaged, in the way, a folder, unreadable)
};
struct JournalRead {
    JournalState state = JournalState::None;
    bool held = false;  // another program holds the file: what it is cannot be told now
    JournalContents contents;
};
JournalRead ReadJournal(FileLayer& files, const VLib3::VPath& path);

// Writes "Patch.qv1" and puts it on the disk; on failure no file of that name is left
// but one that was there before.
PatchResult WriteJournal(FileLayer& files, const PatchPaths& paths, const JournalContents& journal);
// The same under either journal name (a recovery's own, where "Patch.qv1" is taken).
PatchResult WriteJournalAt(FileLayer& files, const VLib3::VPath& path, const wchar_t* name,
                           const JournalContents& journal);
// "Patch.qv1" becomes "Patch.qv2": from here on archives may be replaced.
PatchResult BeginReplacing(FileLayer& files, const PatchPaths& paths);
