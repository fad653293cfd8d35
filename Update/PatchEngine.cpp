#include "Update/PatchEngine.h"

#include "host/HostErrorMode.h"

const Detection& GameEngine::Located()
{
    if (!lookedUp_) {
        located_ = LocateGame();
        lookedUp_ = true;
    }
    return located_;
}

void GameEngine::NoSystemErrorBoxes()
{
    host::NoSystemErrorBoxes();
}

RecoveryResult GameEngine::Recover()
{
    return RecoverInstalledGame(Located());
}

Detection GameEngine::Detect()
{
    return DetectInstallation(Located());
}

WriteProbe GameEngine::CanWrite(const VLib3::VPath& installDir)
{
    return ProbeWriteAccess(installDir);
}

PatchResult GameEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatch(info, removeSaves);
}
