#pragma once
#include "patch/Detection.h"
#include "patch/FileLayer.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

// An interrupted patch (killed, crashed, the power gone) is found by the files of the
// patch's own and brought to an end: the archives' own bytes decide, the journal only
// adds what bytes cannot tell. Afterwards the archives are all old or all new, or
// nothing was changed and the file in the way is named. Raises nothing but what
// the caller's folder lookups raise.
//
// The edition is what "Arc04.dat" holds: its payload, or an edition's old size. An
// archive is new when it holds that edition's payload, byte for byte. A journal counts
// only when it verifies, the player's account or the Administrators own it, it is no
// link, and it names that edition. The /S codes are in parentheses.
//
//   archives                      beside them                   done                       outcome
//   ---------------------------   ---------------------------   ------------------------   -----------------
//   any                           none of the patch's names     nothing                    NothingToDo
//   "Arc04.dat" of no edition     any of the patch's names      nothing, the first named   Blocked (26)
//   all new                       a journal                     leftovers removed          Completed (30)
//   all new                       no journal                    leftovers removed          NothingToDo
//   "Arc04.dat" new, others not   anything                      the rest written (*)       Completed (30)
//   "Arc00"/"Arc01" new,          a journal, and the copies of  copies put back            Undone (31)
//     "Arc04.dat" not             the new ones matching it
//   the same                      anything else                 the rest written (*)       Completed (30)
//   none new                      a journal                     leftovers removed          Undone (31)
//   none new                      no journal                    leftovers removed          NothingToDo
//
//   (*) from the program's own payloads; a staged file that holds its payload is used.
//
// "Leftovers removed" are only the files proven the patch's own: a staged file by its
// payload or a journal over it, a copy by its archive's bytes or those the journal gives.
// Any other file of the patch's names, and any link, stays and is named: Blocked (26),
// with `archives` saying what was done first. A step that fails is Blocked with its
// failure (20 to 25; `changed` when the archives could not be ended). The saves go
// only after a completion under a journal of the replacing stage that asks for it while
// every copy it names still matches it: the patch removes the saves before the copies,
// so nothing else shows a patch that stopped before its save removal. The lock: held by
// another copy, Busy (27); a file with bytes, a folder or a link of its name, named (26).
enum class Recovery {
    NothingToDo,
    Completed,  // the patch was finished: every archive holds its new bytes
    Undone,     // the patch was undone: every archive holds its old bytes again
    Blocked,    // a file stands in the way; see problem
    Busy,       // another copy of the program is patching or recovering now
};

// Every name of the patch's own that a recovery looks at, the lock aside.
constexpr int kLeftoverNames = 2 * kArchiveCount + 2;

struct RecoveryResult {
    Recovery outcome = Recovery::NothingToDo;
    // For Blocked: what was done to the archives before the file was met (NothingToDo,
    // Completed or Undone), and the file with why. problem.changed: archives still mixed.
    Recovery archives = Recovery::NothingToDo;
    PatchResult problem;
    // Where files not proven the patch's own stand in the way: all of them, the first
    // being problem.fileName, so that the player moves them all at once.
    const wchar_t* inTheWay[kLeftoverNames] = {};
};

RecoveryResult RecoverInterruptedPatch(const VLib3::VPath& installDir, const VLib3::VPath& saveDir,
                                       FileLayer& files = Files(), const PayloadLookup& lookup = FindPayload);

// The recovery on this machine's installation of the game, as LocateGame found it;
// nothing to do where there is none, or where its folders are too long for any patch.
RecoveryResult RecoverInstalledGame(const Detection& located, FileLayer& files = Files());
