#include "Update/PatchEngine.h"

RecoveryResult GameEngine::Recover()
{
    folders_ = LocateGame();
    located_ = true;
    return RecoverInstalledGame(folders_);
}

Detection GameEngine::Detect()
{
    if (!located_) {
        folders_ = LocateGame();
        located_ = true;
    }
    return DetectInstallationSafely(folders_);
}

WriteProbe GameEngine::CanWrite(const VLib3::VPath& installDir)
{
    return ProbeWriteAccess(installDir);
}

PatchResult GameEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatch(info, removeSaves);
}
