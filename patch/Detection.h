#pragma once
#include "patch/InstallInfo.h"

// Finds the game and its edition; only reads. An interrupted patch is brought to an
// end before (RecoverInstalledGame). Raises VLib3::VPathTooLong ("Err VPath::Create Over _MAX_PATH")
// when a folder is too long to build the paths it needs.
InstallInfo DetectInstallation();

// Detection that never raises: what the program calls. Every status but Ok comes with
// an empty info.
enum class DetectStatus {
    Ok,                 // info holds the result (possibly "not installed")
    InstallDirTooLong,  // the install folder is too long for the archives' paths
    SaveDirTooLong,     // the application-data folder is too long for the save folder
    ArchiveLocked,      // "Arc04.dat" is there but cannot be opened: held by a program, no access
    Failed,             // any other error raised inside detection
};
struct Detection {
    DetectStatus status = DetectStatus::Ok;
    InstallInfo info;
};
Detection DetectInstallationSafely();

// The game's folders as the registry and the shell give them, looked up once at start:
// recovery and detection both work on them. status is Ok, InstallDirTooLong,
// SaveDirTooLong or Failed; an empty installDir means not installed.
struct GameFolders {
    DetectStatus status = DetectStatus::Ok;
    VLib3::VPath installDir;
    VLib3::VPath saveDir;
};
GameFolders LocateGame();
Detection DetectInstallationSafely(const GameFolders& folders);

// Whether a new file can be created in the folder, with a short file of the patch's own
// ("Probe0.qv", or the next name when one is taken). The probe leaves nothing behind.
enum class WriteProbe {
    Writable,
    Refused,     // the folder refuses new files: no write access
    NamesTaken,  // "Probe0.qv" to "Probe9.qv" are all there already (left by power cuts, or anyone's)
    Failed,      // anything else: a probe name held by a program, the folder gone
};
WriteProbe ProbeWriteAccess(const VLib3::VPath& dir);
bool CanWriteInstallDir(const VLib3::VPath& dir);
