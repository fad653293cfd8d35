#pragma once
#include "patch/Detection.h"
#include "patch/FileLayer.h"
#include "patch/Patch.h"
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

// An interrupted patch (killed, crashed, the power gone) is found by the files of the
// patch's own and brought to an end: the archives' own bytes decide, the record only
// adds what bytes cannot tell. Afterwards the archives are all old or all new, or
// nothing was changed and the file in the way is named. Raises nothing but what
// the caller's folder lookups raise.
enum class Recovery {
    NothingToDo,
    Completed,  // the patch was finished: every archive holds its new bytes
    Undone,     // the patch was undone: every archive holds its old bytes again
    Blocked,    // a file stands in the way; see problem
    Busy,       // another copy of the program is patching or recovering now
};

struct RecoveryResult {
    Recovery outcome = Recovery::NothingToDo;
    // For Blocked: what was done to the archives before the file was met (NothingToDo,
    // Completed or Undone), and the file with why. problem.changed: archives still mixed.
    Recovery archives = Recovery::NothingToDo;
    PatchResult problem;
};

RecoveryResult RecoverInterruptedPatch(const VLib3::VPath& installDir, const VLib3::VPath& saveDir,
                                       FileLayer& files = Files(), const PayloadLookup& lookup = FindPayload);

// The recovery on this machine's installation of the game, found as detection finds it;
// nothing to do where there is none, or where its folders are too long for any patch.
RecoveryResult RecoverInstalledGame(const GameFolders& folders);
RecoveryResult RecoverInstalledGame();
