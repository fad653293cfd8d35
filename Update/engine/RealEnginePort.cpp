/*
 * Hands each engine step on to the patch code with one and the same file layer, and gives recovery
 * and detection a single shared result of the folder lookup.
 */
#include "Update/engine/RealEnginePort.h"

#include "host/HostErrorMode.h"
#include "patch/Patch.h"

const LocatedGame& RealEnginePort::Located()
{
    if (!lookedUp_) {
        located_ = LocateGame();
        // Set only once LocateGame has returned, so a lookup that throws is tried again by the
        // next call.
        lookedUp_ = true;
    }
    return located_;
}

void RealEnginePort::NoSystemErrorBoxes()
{
    host::NoSystemErrorBoxes();
}

RecoveryResult RealEnginePort::Recover(bool mayRemoveSaves)
{
    return RecoverInstalledGame(Located(), mayRemoveSaves, files_);
}

Detection RealEnginePort::Detect()
{
    return DetectInstallation(Located(), files_);
}

WriteProbe RealEnginePort::CanWrite(const VLib3::VPath& installDir)
{
    return ProbeWriteAccess(installDir, files_);
}

PatchResult RealEnginePort::Apply(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatch(info, removeSaves, files_);
}
