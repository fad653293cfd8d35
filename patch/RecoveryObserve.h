#pragma once
#include "patch/FileLayer.h"
#include "patch/FileProof.h"
#include "patch/Journal.h"
#include "patch/PatchFiles.h"
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

#include <cstdint>

// What a recovery finds on the disk, looked at once before anything is decided: every
// name it may touch, what the name is, and what its bytes prove. A name that is not a
// plain file (a folder, a link, one whose kind cannot be told) is never read; a file is
// read once, no further than the largest size it can have and still prove something.

// One name, as it was seen.
struct SeenFile {
    host::NameKind kind = host::NameKind::None;
    bool owned = true;           // false only where Windows says another account owns it
    bool held = false;           // another program holds it (the game, a virus scanner): not read now
    bool whole = false;          // read to its end, no longer than it can be
    std::uint32_t size = 0;      // when whole
    unsigned char sha256[32] = {};  // when whole and asked for
    bool payload = false;        // holds its archive's payload
    bool partOfPayload = false;  // a beginning of its payload, or zeros no longer than it: a cut write
    bool recorded = false;       // holds the bytes the journal gives for its archive

    bool Exists() const { return kind != host::NameKind::None; }
    bool PlainOwnFile() const { return kind == host::NameKind::File && owned; }
};

// The two journal names, in the order the snapshot keeps them.
enum JournalName { kPreparing = 0, kReplacing = 1, kJournalNames = 2 };

struct RecoverySnapshot {
    Edition edition = EditionUnknown;  // what "Arc04.dat" holds; unknown: nothing was read
    bool lockInTheWay = false;         // a file, folder or link of the lock's name that is no lock
    JournalState journals[kJournalNames] = {};  // one of another edition is NotAJournal
    int journal = -1;                  // the journal the recovery goes by (replacing first), or -1
    JournalContents contents;          // of that journal
    bool saveFolderMatches = false;    // the journal's save folder is this run's
    bool savesAllowed = false;         // the caller lets a recovery remove saves
    const wchar_t* held = nullptr;     // the first name another program holds: nothing can be told now
    SeenFile archives[kArchiveCount];
    SeenFile staged[kArchiveCount];
    SeenFile copies[kArchiveCount];

    const JournalContents* Journal() const { return journal >= 0 ? &contents : nullptr; }
    // A patch to end: anything of the patch's beside the archives, a file in the lock's
    // place, or archives some of which hold their payloads and some not.
    bool SomethingToEnd() const;
};

// Looks at every name of `paths`; reads nothing but the archives when no other name is
// there. Changes nothing. Where there is something to end, each patch name a look finds
// free is tried by a file made and gone at once: one that only a creation meets is a
// link to nothing as Wine shows it (Windows shows it to the look), and is seen as a link.
// lockInTheWay: a file in the lock's place, as taking the lock found it.
RecoverySnapshot ObserveRecovery(FileLayer& files, const PatchPaths& paths, const VLib3::VPath& saveDir,
                                 const PayloadLookup& lookup, bool lockInTheWay = false);

// One file seen again, as the snapshot saw it: `payload` the bytes it is compared with,
// `record` those the journal gives (null for none), hashed when `hash`.
SeenFile SeeFile(FileLayer& files, const VLib3::VPath& path, const Payload& payload, const ArchiveMeasure* record,
                 bool hash);
