#pragma once
#include "patch/RecoveryObserve.h"

// What a recovery does, decided from its snapshot alone: plain code a test drives over
// every state it can count. The table it follows is RecoveryTable.h.

enum class Recovery {
    NothingToDo,
    Completed,  // the patch was finished: every archive holds its new bytes
    Undone,     // the patch was undone: every archive holds its old bytes again
    Stopped,    // stopped before its end, by a file in the way or a step that failed; see problem
    Busy,       // another copy of the program is patching or recovering now
};

// Every name a recovery may name: the archives, staged files, copies, journals and lock.
constexpr int kRecoveryNames = 3 * kArchiveCount + kJournalNames + 1;

enum class ArchiveStep {
    Keep,
    Complete,   // its payload goes in: a staged file that holds it, or one written now
    PutBack,    // its copy goes back over it
    RemoveNew,  // it was not there before the patch: the payload in its place goes
};

struct RecoveryPlan {
    Recovery archives = Recovery::NothingToDo;  // what the archives end as, every step done
    ArchiveStep steps[kArchiveCount] = {};
    bool writeJournal = false;  // a completion with no journal: one of its own goes first
    // Files proven the patch's own, removed once the archives are ended, the journals last.
    bool removeStaged[kArchiveCount] = {};
    bool removeCopy[kArchiveCount] = {};
    bool removeJournal[kJournalNames] = {};
    bool removeSaves = false;
    // Files that nothing proves the patch's own: left as they are and named, all at once.
    // While any is named nothing beside the archives is removed.
    const wchar_t* inTheWay[kRecoveryNames] = {};
    int named = 0;
    bool archivesMixed = false;  // some archive holds its payload and some does not
    // A file another program holds: nothing is changed or named until it is let go,
    // as what it is cannot be told now.
    const wchar_t* held = nullptr;
    const char* row = "";        // the table's row that decided, in words, for the log

    bool Acts() const;
};

RecoveryPlan DecideRecovery(const RecoverySnapshot& seen);
