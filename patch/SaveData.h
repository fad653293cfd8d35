#pragma once
#include "patch/FileLayer.h"
#include "support/VPath.h"

#include <cstdint>

// The numbered saves: save00.dat, Qsave00.dat, save01.dat, ... Qsave99.dat, each a slot.
constexpr int kSaveSlots = 200;
constexpr int kSaveNameCapacity = 12;  // "Qsave00.dat" and its terminator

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

// The saves in the folder as one listing gives them, with their size and SHA-256, each
// held open from that look at its bytes until it is removed or the object ends: shared
// for reading only, so that nobody writes, renames or removes it meanwhile, and its
// removal needs no second read. A save that is no plain file of its own (a link, or one
// whose kind cannot be told), that cannot be opened so (held by the running game, no
// access) or read, or is past kLargestSave, and any name whose path would pass 259
// characters, is left out: it stays whatever comes. Every handle is given up at the end of
// the object, whatever ended the patch.
class HeldSaves {
public:
    // The saves found go into `found` (the journal's), which outlives this.
    explicit HeldSaves(FoundSaves& found, FileLayer& files = Files()) : files_(files), found_(found) {}
    HeldSaves(const HeldSaves&) = delete;
    HeldSaves& operator=(const HeldSaves&) = delete;

    // Looks once, the saves found into `found`.
    void Find(const VLib3::VPath& saveDir);
    // Removes each save held, through its own handle, while it is the length it was read
    // at; the results are not examined. Every handle is given up.
    void Remove();

private:
    void Hold(const FileLayer::Folder& folder, int slot, const wchar_t* name, const VLib3::VPath& path);

    FileLayer& files_;
    FoundSaves& found_;
    VLib3::VPath saveDir_;
    wchar_t names_[kSaveSlots][kSaveNameCapacity] = {};  // as the folder spells them
    FileLayer::Handle held_[kSaveSlots];
};

// Removes the saves `found` lists, each only while it is still a plain file of its own
// with the bytes it had, checked on the handle that removes it: a save written or changed
// since stays, as does a link and what it points to. For a journal's saves, whose
// handles went with the run that found them. Results are not examined; a save already
// gone is simply not there.
void RemoveFoundSaves(const VLib3::VPath& saveDir, const FoundSaves& found, FileLayer& files = Files());
