#include "Update/PatchEngine.h"

RecoveryResult GameEngine::Recover()
{
    return RecoverInstalledGame();
}

Detection GameEngine::Detect()
{
    return DetectInstallationSafely();
}

WriteProbe GameEngine::CanWrite(const VLib3::VPath& installDir)
{
    return ProbeWriteAccess(installDir);
}

PatchResult GameEngine::Apply(const InstallInfo& info, bool removeSaves)
{
    return ApplyPatch(info, removeSaves);
}
