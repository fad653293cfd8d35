#pragma once
#include "patch/FileLayer.h"
#include "support/VPath.h"

#include <cstdint>

// The numbered saves: save00.dat, Qsave00.dat, save01.dat, ... Qsave99.dat, each a slot.
constexpr int kSaveSlots = 200;

// The saves a patch found before it began, by slot, each with the bytes it had then:
// the only saves that may ever be removed.
struct FoundSaves {
    bool found[kSaveSlots] = {};
    host::FileBytes bytes[kSaveSlots];

    int Count() const;
};

// A save longer than this is never listed, and so never removed: no game writes one,
// and reading it through would hold the patch up.
constexpr std::uint64_t kLargestSave = 256u * 1024 * 1024;

// The saves in the folder as one listing gives them, with their size and SHA-256. A save
// that is no plain file of its own (a link, or one whose kind cannot be told), that cannot
// be read (held by the running game, no access) or is past kLargestSave, and any name
// whose path would pass 259 characters, is left out: it stays whatever comes.
FoundSaves FindSaves(const VLib3::VPath& saveDir, FileLayer& files = Files());

// Removes the saves `found` lists, each only while it is still a plain file of its own
// with the bytes it had, checked on the handle that removes it: a save written or changed
// since stays, as does a link and what it points to. Results are not examined; a save
// already gone is simply not there.
void RemoveFoundSaves(const VLib3::VPath& saveDir, const FoundSaves& found, FileLayer& files = Files());
