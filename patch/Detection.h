#pragma once
#include "patch/InstallInfo.h"

// Finds the game and its edition; only reads. An interrupted patch is brought to an
// end before (RecoverInstalledGame). Raises VLib3::VPathTooLong ("Err VPath::Create Over _MAX_PATH")
// when a folder is too long to build the paths it needs.
InstallInfo DetectInstallation();

// Detection that never raises: what the program calls. Every status but DetectOk
// comes with an empty info.
enum DetectStatus {
    DetectOk,                 // info holds the result (possibly "not installed")
    DetectInstallDirTooLong,  // the install folder is too long for the archives' paths
    DetectSaveDirTooLong,     // the application-data folder is too long for the save folder
    DetectArchiveLocked,      // "Arc04.dat" is there but cannot be opened: held by a program, no access
    DetectFailed,             // any other error raised inside detection
};
struct Detection {
    DetectStatus status = DetectOk;
    InstallInfo info;
};
Detection DetectInstallationSafely();

// True when a new file can be created in the folder. The probe leaves nothing behind.
bool CanWriteInstallDir(const VLib3::VPath& dir);
