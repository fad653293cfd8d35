#include "Update/PatchEngine.h"

RecoveryResult GameEngine::Recover()
{
    return RecoverInstalledGame();
}

Detection GameEngine::Detect()
{
    return DetectInstallationSafely();
}

bool GameEngine::CanWrite(const VLib3::VPath& installDir)
{
    return CanWriteInstallDir(installDir);
}

PatchResult GameEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatch(info, removeSaves);
}
