#pragma once
#include "patch/InstallInfo.h"

// Finds the game and its edition. Raises "Err VPath::Create Over _MAX_PATH" when a
// folder is too long to build the paths it needs.
InstallInfo DetectInstallation();

// Detection that never raises: what the dialog calls.
enum DetectStatus {
    DetectOk,           // info holds the result (possibly "not installed")
    DetectPathTooLong,  // a folder is too long for the paths the patch needs; info is empty
    DetectFailed,       // any other error raised inside detection; info is empty
};
struct Detection {
    DetectStatus status = DetectOk;
    InstallInfo info;
};
Detection DetectInstallationSafely();

// True when a new file can be created in the folder (probes with a temporary file).
bool CanWriteInstallDir(const VLib3::VPath& dir);
