#include "Update/decisions/Unattended.h"

ExitCode RunUnattended(EnginePort& engine, bool removeSaves) noexcept
{
    // Nobody is there to read a message: even an unexpected error ends as a code.
    try {
        // Before anything touches a drive: a box of Windows' own would hold the run for ever.
        engine.NoSystemErrorBoxes();
        // A patch interrupted before is brought to an end first, and that ends the run.
        // Saves go only when this run was asked to remove them too.
        const RecoveryResult recovery = engine.Recover(removeSaves);
        if (recovery.outcome != Recovery::NothingToDo)
            return ExitCodeOf(recovery);
        const Detection detection = engine.Detect();
        StartCheck check = CheckDetection(detection);
        if (check == StartCheck::Patchable)
            check = ProbeInstallDir(engine, detection.info);
        if (check != StartCheck::Patchable)
            return ExitCodeOf(check);
        return ExitCodeOf(engine.Apply(detection.info, removeSaves));
    } catch (...) {
        return ExitUnexpectedError;
    }
}
