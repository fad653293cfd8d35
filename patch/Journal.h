#pragma once
#include "patch/Edition.h"
#include "patch/FileLayer.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"

#include <cstdint>

// The patch's record, "Patch.qv1" while files are prepared and "Patch.qv2" once archives
// are replaced. It holds only what the disk cannot tell afterwards: which archives were
// there before, their old sizes and SHA-256, the edition and the player's choice about
// the saves. It carries a format mark and a checksum: a file of either name that does
// not verify is no record at all, neither cut short nor anything else.

struct ArchiveRecord {
    bool existed = false;
    std::uint32_t size = 0;
    unsigned char sha256[32] = {};
};

struct JournalRecord {
    Edition edition = EditionUnknown;
    bool removeSaves = false;
    ArchiveRecord archives[kArchiveCount];
};

enum class JournalState {
    Absent,      // no file or folder of that name
    Verified,    // a whole record: its format mark and checksum hold
    NotARecord,  // something of that name that is no record (damaged, foreign, a folder, unreadable)
};
struct JournalRead {
    JournalState state = JournalState::Absent;
    JournalRecord record;
};
JournalRead ReadJournal(FileLayer& files, const VLib3::VPath& path);

// The archive as it is now into `record`: existed false when there is none.
PatchResult MeasureArchive(FileLayer& files, const VLib3::VPath& archive, ArchiveRecord& record);
// True when the file has the size and SHA-256 the record gives for an archive that existed.
bool HoldsRecordedBytes(FileLayer& files, const VLib3::VPath& path, const ArchiveRecord& record);
// A copy the patch may put back: no link, the recorded bytes, and where Windows can say,
// owned by the user or the Administrators, since anyone may plant a copy with the right bytes.
bool IsRecordedCopy(FileLayer& files, const VLib3::VPath& copy, const ArchiveRecord& record);

// Writes "Patch.qv1" and puts it on the disk; on failure no file of that name is left
// but one that was there before.
PatchResult WriteJournal(FileLayer& files, const PatchPaths& paths, const JournalRecord& record);
// "Patch.qv1" becomes "Patch.qv2": from here on archives may be replaced.
PatchResult BeginReplacing(FileLayer& files, const PatchPaths& paths);
