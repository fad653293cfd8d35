#pragma once
#include "patch/Detection.h"
#include "patch/FileLayer.h"
#include "patch/PatchFiles.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"
#include "patch/RecoveryDecide.h"
#include "support/VPath.h"

// An interrupted patch (killed, crashed, the power gone) is found by the files of the
// patch's own and brought to an end, in three steps: everything the recovery may touch
// is looked at once (RecoveryObserve.h), a plan is decided from that alone
// (RecoveryDecide.h), and the plan is carried out, each step looking at its file again
// right before it acts. Afterwards the archives are all old or all new, or nothing was
// changed and every file in the way is named. Raises nothing but what the caller's
// folder lookups raise.
//
// The edition is what "Arc04.dat" holds: its payload, or an edition's old size. An
// archive is new when it holds that edition's payload, byte for byte. A journal counts
// only when it verifies, the player's account or the Administrators own it, it is no
// link, and it names that edition; with no archive new it must also agree with every
// archive. What each state of the files leads to is the table in RecoveryTable.h, one
// row a line.
//
// Where a completion writes the rest, it writes from the program's own payloads, each
// checked before it is written; a staged file that holds its payload is used. Where no
// journal stands over the completion, it writes one of its own first, which only ever
// completes: a kill inside it ends at the next start like a kill inside the patch.
//
// "Patch files removed" are only the files proven the patch's own: a staged file by its
// payload, or under a journal as a cut write leaves it (a beginning of the payload, or
// zeros); a copy by the bytes the journal gives. Any other file of the patch's names, any link, folder or name that
// cannot be told stays and is named, every one in the one message: Stopped (26), with
// `archives` saying what was done first; while one is named nothing beside the archives
// is removed. A staged file in the way of a completion, a file in the lock's place or
// an archive that is no plain file stops everything. A step that fails stops and is
// Stopped with its failure (20 to 25; `archives` Mixed when they are left mixed); an
// outcome is claimed only when the archives show it afterwards. The saves go only after
// a completion under a journal of the replacing stage that asks for it, names this save
// folder (each account has its own under Program Files) and whose copies all still
// match it (the patch removes the saves before the copies), and only where the caller
// allows it; and then only the saves that journal lists, each still with the size and
// SHA-256 it had when the patch began, checked on the handle that removes it: a save
// written or changed since stays, and a journal of the earlier format lists none. The
// lock: held by another copy, Busy (27).

// What the archives ended as, whatever the run came to. Mixed wins, whichever run mixed them.
enum class ArchivesEnd {
    Untouched,  // no archive changed by this run, and they are not mixed
    AllNew,     // completed by this run: every archive holds its payload
    AllOld,     // undone by this run: every archive holds its old bytes again
    Mixed,      // some archive holds its payload and some does not
};

struct RecoveryResult {
    Recovery outcome = Recovery::NothingToDo;       // what the run came to
    ArchivesEnd archives = ArchivesEnd::Untouched;  // what the archives ended as
    PatchResult problem;                            // for Stopped: the file and why
    // Where files not proven the patch's own stand in the way: all of them, the first
    // being problem.fileName, so that the player moves them all at once.
    const wchar_t* inTheWay[kRecoveryNames] = {};
    bool savesRemoved = false;  // the interrupted patch's removal of the saves was finished
    const char* row = nullptr;  // the table's row that decided, in words; null when none was looked at
};

// mayRemoveSaves: whether the interrupted patch's choice to remove the saves may be
// carried out now (not by an unattended run that was not asked to remove saves).
RecoveryResult RecoverInterruptedPatch(const VLib3::VPath& installDir, const VLib3::VPath& saveDir,
                                       FileLayer& files = Files(), const PayloadLookup& lookup = FindPayload,
                                       bool mayRemoveSaves = true);

// The same once the lock is taken, or found taken by a file that is no lock
// (lockInTheWay), which stops every change: for a caller whose files are no disk.
RecoveryResult RecoverHoldingLock(FileLayer& files, const PatchPaths& paths, const VLib3::VPath& saveDir,
                                  const PayloadLookup& lookup, bool lockInTheWay, bool mayRemoveSaves);

// The recovery on this machine's installation of the game, as LocateGame found it;
// nothing to do where there is none, or where its folders are too long for any patch.
RecoveryResult RecoverInstalledGame(const LocatedGame& located, bool mayRemoveSaves, FileLayer& files = Files());
