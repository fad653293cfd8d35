#include "patch/SaveData.h"

#include "host/HostHash.h"
#include "patch/FileProof.h"

#include <exception>

using VLib3::VPath;

namespace {

constexpr int kNameCapacity = kSaveNameCapacity;

void SaveNameOf(int slot, wchar_t (&name)[kNameCapacity])
{
    const wchar_t* prefix = slot % 2 ? L"Qsave" : L"save";
    const int number = slot / 2;
    int at = 0;
    while (*prefix)
        name[at++] = *prefix++;
    name[at++] = static_cast<wchar_t>(L'0' + number / 10);
    name[at++] = static_cast<wchar_t>(L'0' + number % 10);
    for (const wchar_t* extension = L".dat"; *extension; ++extension)
        name[at++] = *extension;
    name[at] = L'\0';
}

// The slot whose name `name` is, compared as Windows compares file names; -1 for none.
// Case folding never changes a digit or a name's length, so the digits pick the one
// candidate.
int SlotOf(const wchar_t* name)
{
    int length = 0;
    while (length < kNameCapacity && name[length])
        ++length;
    if (length != 10 && length != 11)
        return -1;
    const wchar_t tens = name[length - 6], ones = name[length - 5];
    if (tens < L'0' || tens > L'9' || ones < L'0' || ones > L'9')
        return -1;
    const int slot = ((tens - L'0') * 10 + (ones - L'0')) * 2 + (length == 11 ? 1 : 0);
    wchar_t candidate[kNameCapacity];
    SaveNameOf(slot, candidate);
    return host::SameFileName(name, candidate) ? slot : -1;
}

// The numbered save files of one listing, each by the spelling the folder gives it.
class SaveFiles final : public host::FolderVisitor {
public:
    void Entry(const wchar_t* name, bool isFolder) override
    {
        if (isFolder)
            return;  // never removed, as a removal by name would not remove it either
        const int slot = SlotOf(name);
        if (slot < 0 || found_[slot][0])
            return;  // a folder that tells case apart may hold two spellings: one is enough
        for (int i = 0; i < kNameCapacity; ++i)
            found_[slot][i] = name[i];
    }

    const wchar_t* Found(int slot) const { return found_[slot][0] ? found_[slot] : nullptr; }

private:
    wchar_t found_[kSaveSlots][kNameCapacity] = {};
};

// Each numbered save the folder lists, by its slot and the spelling the folder gives it;
// none where the folder cannot be listed. Raises what the listing's buffers raise.
template <typename Each>
void EachSave(const VPath& saveDir, FileLayer& files, Each each)
{
    // One look at the folder instead of 200 names, most of them of files that are not there.
    VPath pattern = saveDir;
    if (!pattern.CanAppend(L"*"))
        return;
    pattern.Append(L"*");
    SaveFiles saves;
    if (files.ListFolder(pattern.Text(), saves) != FileLayer::Status::Ok)
        return;
    for (int slot = 0; slot < kSaveSlots; ++slot) {
        const wchar_t* name = saves.Found(slot);
        // Past 259 characters: a deep install folder that is also the save folder.
        if (!name || !saveDir.CanAppend(name))
            continue;
        VPath path = saveDir;
        path.Append(name);
        each(slot, name, path);
    }
}

} // namespace

int FoundSaves::Count() const
{
    int count = 0;
    for (bool listed : found)
        count += listed ? 1 : 0;
    return count;
}

void HeldSaves::Hold(const FileLayer::Folder& folder, int slot, const wchar_t* name, const VPath& path)
{
    // Opened only where it is a plain file of its own: a link is never read through.
    FileLayer::Handle& held = held_[slot];
    if (files_.OpenToRemove(folder, path.Text(), held) != FileLayer::Status::Ok)
        return;
    host::Sha256 sha;
    std::uint64_t size = 0;
    const bool read = ReadBounded(files_, held, kLargestSave, &size,
                                  [&](const unsigned char* bytes, std::uint32_t count, std::uint64_t) {
                                      return sha.Add(bytes, count);
                                  });
    if (!read || !sha.Finish(found_.bytes[slot].sha256)) {
        held.Close();
        return;
    }
    found_.bytes[slot].size = size;
    found_.found[slot] = true;
    for (int i = 0; i < kNameCapacity; ++i)
        names_[slot][i] = name[i];
}

void HeldSaves::Find(const VPath& saveDir)
{
    saveDir_ = saveDir;
    // Held only while the saves are opened: each is held itself from then on.
    FileLayer::Folder folder;
    files_.HoldFolder(saveDir.Text(), folder);
    try {
        EachSave(saveDir, files_,
                 [&](int slot, const wchar_t* name, const VPath& path) { Hold(folder, slot, name, path); });
    } catch (const std::exception&) {
        // Out of memory in the listing: no save is listed, so none goes.
        found_ = FoundSaves();
        for (FileLayer::Handle& held : held_)
            held.Close();
    }
}

void HeldSaves::Remove()
{
    try {
        for (int slot = 0; slot < kSaveSlots; ++slot) {
            if (!found_.found[slot])
                continue;
            // Checked as the listing was: the path fits.
            VPath path = saveDir_;
            path.Append(names_[slot]);
            // A read-only save stays too; the result is not examined.
            files_.RemoveOpen(held_[slot], path.Text(), found_.bytes[slot].size);
        }
    } catch (const std::exception&) {
        // The support library's errors: the patch is in, and what save removal came to
        // is never examined. The handles still held go with the object.
    }
}

void RemoveFoundSaves(const VPath& saveDir, const FoundSaves& found, FileLayer& files)
{
    if (found.Count() == 0)
        return;
    try {
        EachSave(saveDir, files, [&](int slot, const wchar_t*, const VPath& path) {
            // A file held open or read-only stays too; the result is not examined.
            if (found.found[slot])
                files.RemoveIfHolds(path.Text(), found.bytes[slot]);
        });
    } catch (const std::exception&) {
        // The support library's errors and out of memory (the folder listing's buffers):
        // the patch is in, and what save removal came to is never examined.
    }
}
