// The recovery's table, written once: each row the condition on the snapshot that picks
// it, what is done, what the archives end as, and the words the log gives it; then what
// the docs' table says of it (the archives, beside them, done, the outcome with its /S
// code). The decision takes the first row whose condition holds (RecoveryDecide.cpp), so
// a condition leaves unsaid what the rows above it ruled out. Whatever the row, a file in
// the lock's place, a staged file in the way of a completion, or a completion with
// neither journal name free stops it as `Stop` does, under the row's words.
// docs/how-a-patch-runs.md shows the same rows, and a test keeps the two alike. The
// docs' columns are dropped where the program expands the table, so they cost it nothing.
#pragma once

// What a row does with the files.
enum class RowAct {
    TellHeld,     // nothing changed or named: the player is told to close the held file
    NameAll,      // nothing changed, and every file of the patch's names named: none can be proven
    Stop,         // nothing changed, every file not proven the patch's own named
    End,          // the archives ended as the row says, then the patch files proven its own go
};

// X(condition, act, archives end as, "the log's words", "archives", "beside them", "done", "outcome")
#define QUORVINT_RECOVERY_ROWS(X)                                                                   \
    X(HeldWithSomethingToEnd, RowAct::TellHeld, Recovery::NothingToDo,                              \
      "a file held by another program",                                                            \
      "mixed, or any with a name of the patch's beside them", "one of all these names held by "     \
      "another program", "nothing, nothing named", "stopped, held (25)")                            \
    X(NoEdition, RowAct::NameAll, Recovery::NothingToDo,                                            \
      "Arc04.dat of no edition",                                                                   \
      "`Arc04.dat` of no edition", "anything", "nothing, every file of the patch's names named",     \
      "stopped (26), or nothing to do where none is there")                                         \
    X(ArchiveNotPlain, RowAct::Stop, Recovery::NothingToDo,                                         \
      "an archive not a plain file",                                                               \
      "an archive not a plain file", "anything", "nothing, it named with every file not proven "    \
      "the patch's own", "stopped (26)")                                                            \
    X(AllNewWithJournal, RowAct::End, Recovery::Completed,                                          \
      "all new, a journal",                                                                        \
      "all new", "a journal", "patch files removed", "completed (30)")                              \
    X(AllNew, RowAct::End, Recovery::NothingToDo,                                                   \
      "all new, no journal",                                                                       \
      "all new", "no journal", "patch files removed", "nothing to do")                              \
    X(LastNew, RowAct::End, Recovery::Completed,                                                    \
      "Arc04.dat new, others not",                                                                 \
      "`Arc04.dat` new, others not", "anything", "the rest written", "completed (30)")              \
    X(SomeNewAndUndoable, RowAct::End, Recovery::Undone,                                            \
      "some new, a journal and copies to undo them",                                               \
      "some new, `Arc04.dat` not", "a journal that agrees with the others, and the copies of the "  \
      "new ones matching it", "copies put back, payloads of archives that were not there removed",   \
      "undone (31)")                                                                                \
    X(SomeNew, RowAct::End, Recovery::Completed,                                                    \
      "some new, no proof of the old bytes",                                                       \
      "some new, `Arc04.dat` not", "anything else", "the rest written", "completed (30)")           \
    X(JournalTrusted, RowAct::End, Recovery::Undone,                                                \
      "none new, a journal that agrees",                                                           \
      "none new", "a journal that agrees with them", "patch files removed", "undone (31)")          \
    X(Always, RowAct::End, Recovery::NothingToDo,                                                   \
      "none new, no journal that agrees",                                                          \
      "none new", "anything else", "patch files removed", "nothing to do")
