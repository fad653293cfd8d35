#pragma once
#include "patch/FileLayer.h"
#include "patch/InstallInfo.h"

#include <cstdint>

// How looking for the game went. Every status but Ok comes with an empty info.
enum class DetectStatus {
    Ok,                 // info holds the result (possibly "not installed")
    InstallDirTooLong,  // the install folder is too long for the archives' paths
    SaveDirTooLong,     // the application-data folder is too long for the save folder
    ArchiveLocked,      // "Arc04.dat" is a file but cannot be opened: held by a program, no access
    Failed,             // any other error raised inside detection
};

// The located game: its folders as the registry and the shell give them, and how the
// looking went; nothing is measured yet, so it has no edition. An empty installDir means
// not installed. The status is never ArchiveLocked.
struct LocatedGame {
    DetectStatus status = DetectStatus::Ok;
    VLib3::VPath installDir;
    VLib3::VPath saveDir;
};

// The detected game: the located one with its edition measured, and how the looking
// went. An empty installDir means not installed.
struct Detection {
    DetectStatus status = DetectStatus::Ok;
    InstallInfo info;
    // The bytes "Arc04.dat" measured, which chose the edition; set by DetectInstallation
    // where it found the game, so that nobody measures the archive again.
    std::uint64_t archiveSize = 0;
    // False where "Arc04.dat" is no plain file (a link, a folder, a name whose kind cannot
    // be told): never measured, of no edition.
    bool archiveIsPlainFile = true;
};

// Looked up once at start, since recovery and detection both work on the folders. Only
// reads; raises nothing.
LocatedGame LocateGame();

// The located game with its edition, from the size of "Arc04.dat" as the recovery takes
// it too (MeasureArchiveSize): a link, a folder or a name whose kind cannot be told is of
// no edition, and never opened. Only reads; raises nothing. An interrupted patch is
// brought to an end before (RecoverInstalledGame).
Detection DetectInstallation(const LocatedGame& located, FileLayer& files = Files());

// Whether a new file can be created in the folder, with a short file of the patch's own
// ("Probe0.qv", or the next name when one is taken). The probe leaves nothing behind.
enum class WriteProbe {
    Writable,
    Refused,     // the folder refuses new files: no write access
    NamesTaken,  // "Probe0.qv" to "Probe9.qv" are all there already (left by power cuts, or anyone's)
    Failed,      // anything else: a probe name held by a program, the folder gone
};
WriteProbe ProbeWriteAccess(const VLib3::VPath& dir, FileLayer& files = Files());
