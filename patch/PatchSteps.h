#pragma once
#include "patch/Patch.h"
#include "patch/PayloadCatalogue.h"

#include <cstdint>

// The steps of ApplyPatch, each a function of its own so that its cost can be measured
// from outside. Every step reports FailureNone when it went through.

// ApplyPatch with the payloads taken from lookup.
PatchResult ApplyPatchUsing(const InstallInfo& info, bool removeSaves, PayloadLookup lookup);

// Pre-flight, before anything is written.
PatchFailure CheckTargetReplaceable(const VLib3::VPath& target);  // a missing target passes
PatchFailure CheckDiskSpace(const VLib3::VPath& installDir, std::uint64_t bytesNeeded);

// The archive, and the file its payload is staged in beside it: the extension becomes
// ".new", so the staged path is never longer than the archive's.
VLib3::VPath ArchivePath(const VLib3::VPath& installDir, const wchar_t* fileName);
VLib3::VPath StagedPath(const VLib3::VPath& installDir, const wchar_t* fileName);
// Where an archive's old bytes are kept while the later archives are replaced (".old").
VLib3::VPath BackupPath(const VLib3::VPath& installDir, const wchar_t* fileName);

// Writes payload id in full to the staged file beside fileName and reads it back. The
// archive itself is not touched; on failure no staged file is left.
PatchFailure InstallPayload(const VLib3::VPath& installDir, const wchar_t* fileName, std::uint16_t id,
                            PayloadLookup lookup = FindPayload);

// Creates or empties path, writes the bytes, flushes them to the disk and closes.
PatchFailure WriteBlockToFile(const VLib3::VPath& path, std::uint32_t size, const void* data);

// Reads path back and compares it with the bytes, length included.
PatchFailure VerifyStagedFile(const VLib3::VPath& path, std::uint32_t size, const void* data);

// Puts the staged file in place of the archive in one step, waiting briefly while
// another program holds the archive.
PatchFailure ReplaceArchive(const VLib3::VPath& staged, const VLib3::VPath& target);

// One archive of a patch run: where it is, where its payload is staged, where its old
// bytes are kept.
struct ArchivePaths {
    VLib3::VPath target;
    VLib3::VPath staged;
    VLib3::VPath backup;
};

// Puts every staged file in place of its archive, in order. When one cannot be
// replaced, the archives replaced before it get their old bytes back, so that the game
// never runs on a mix of old and new archives. *failedAt names the archive that
// failed; *changed tells whether an archive could not be put back. Staged files and
// backups are gone afterwards.
PatchFailure ReplaceArchives(const ArchivePaths* archives, int count, int* failedAt, bool* changed);

// Removes save00.dat, Qsave00.dat, ... save99.dat, Qsave99.dat from info.saveDir.
// Results are not examined; a name whose path would pass 259 characters is skipped.
void DeleteSaveData(const InstallInfo& info);
