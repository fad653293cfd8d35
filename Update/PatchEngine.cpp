#include "Update/PatchEngine.h"

#include "host/HostErrorMode.h"

const GameFolders& GameEngine::Folders()
{
    if (!located_) {
        folders_ = LocateGame();
        located_ = true;
    }
    return folders_;
}

void GameEngine::NoSystemErrorBoxes()
{
    host::NoSystemErrorBoxes();
}

RecoveryResult GameEngine::Recover()
{
    return RecoverInstalledGame(Folders());
}

Detection GameEngine::Detect()
{
    return DetectInstallationSafely(Folders());
}

WriteProbe GameEngine::CanWrite(const VLib3::VPath& installDir)
{
    return ProbeWriteAccess(installDir);
}

PatchResult GameEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatch(info, removeSaves);
}
