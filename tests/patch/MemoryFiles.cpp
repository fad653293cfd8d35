/*
 * Models one folder in memory, so that a test can kill a patch at a chosen change, alter the
 * folder between two calls or make reads fail. nodes_ holds what each name is, and open_ holds the
 * open files under the address of their Handle, which must therefore stay in place until it is
 * closed. File calls first go through Call, which counts them and may run the test's change. Those
 * that alter files then settle their refusals and ask Lives, after whose kill changes fail while
 * looks and reads go on. Contents are shared and replaced, not edited, so a reader keeps what it
 * opened.
 */
#include "tests/patch/MemoryFiles.h"

#include "host/HostHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using Status = FileLayer::Status;

// Replaces the whole node, so settings made on that name before, such as readFails or zerosAfter,
// are lost.
void MemoryFiles::Put(const std::wstring& name, std::shared_ptr<const Bytes> bytes)
{
    nodes_[name] = Node{host::NameKind::File, std::move(bytes), true};
}

void MemoryFiles::PutKind(const std::wstring& name, host::NameKind kind)
{
    // The node has no bytes, so code that reaches for a node's contents must allow for null.
    nodes_[name] = Node{kind, nullptr, true};
}

// Looks and opens through Seen do not find this name, yet CreateNew, ProbeNewFile and a copy's
// target find it taken.
void MemoryFiles::PutLinkToNothing(const std::wstring& name)
{
    PutKind(name, host::NameKind::Link);
    // Set after PutKind, which puts a fresh node in place.
    nodes_[name].seenOnlyByCreation = true;
}

MemoryFiles::Nodes::iterator MemoryFiles::Seen(const wchar_t* path)
{
    const auto found = nodes_.find(NameOf(path));
    return found != nodes_.end() && found->second.seenOnlyByCreation ? nodes_.end() : found;
}

// Gives the part after the last backslash: with the folder C:\Games, "c:\games\Patch.qv1" gives
// "Patch.qv1". The result points into path, so a name that is kept is first copied into a
// std::wstring. A path outside the folder fails the test and gives an empty name.
std::wstring_view MemoryFiles::NameOf(const wchar_t* path) const
{
    const std::wstring_view text = path;
    const std::size_t slash = text.rfind(L'\\');
    // NoCase is a less-than, so two folders are the same when neither comes before the other.
    if (slash == std::wstring_view::npos || NoCase()(text.substr(0, slash), folder_) ||
        NoCase()(folder_, text.substr(0, slash))) {
        ADD_FAILURE() << "outside the folder: " << testing::PrintToString(std::wstring(text));
        return {};
    }
    return text.substr(slash + 1);
}

// Keeps the number of the latest call that looked at the name. It runs after Call, so the present
// call is already counted.
void MemoryFiles::Looked(std::wstring_view name)
{
    const auto found = lastLook_.find(name);
    if (found != lastLook_.end())
        found->second = calls_;
    else
        lastLook_.emplace(name, calls_);
}

// Asked only about kinds other than File. A folder is Denied, as Windows refuses to open one as a
// file.
Status MemoryFiles::NotAFile(host::NameKind kind)
{
    switch (kind) {
    case host::NameKind::Link:
        return Status::Link;
    case host::NameKind::Folder:
        return Status::Denied;
    case host::NameKind::None:
        return Status::NotFound;
    default:
        return Status::Other;
    }
}

// Asked once for each change, after its refusals, so that a refused call uses none up. With
// changesLeft_ at 2, two changes pass and the third kills; from then on each one fails. A negative
// count never reaches zero and so sets no limit.
bool MemoryFiles::Lives()
{
    if (changesLeft_ == 0)
        killed_ = true;
    if (killed_)
        return false;
    if (changesLeft_ > 0)
        --changesLeft_;
    ++changesMade_;
    return true;
}

void MemoryFiles::Call()
{
    // Between two of the caller's steps, never inside one: a file it is writing, held
    // unshared, is not another program's to replace.
    const bool writing = std::any_of(open_.begin(), open_.end(), [](const auto& open) { return open.second.unshared; });
    // The change waits until both counts are reached and no file is being written, then runs once.
    // Callers come here before they look up a node, because the change may erase nodes and would
    // leave their iterators dangling.
    if (change_ && calls_ >= changeCalls_ && changesMade_ >= changeAfter_ && !writing) {
        const std::function<void(Nodes&)> change = std::move(change_);
        // A moved-from function may hold anything, so it is emptied by hand, and before the change
        // runs, so that a call made from inside it cannot start it again.
        change_ = nullptr;
        // The number that the present call gets below.
        changedAt_ = calls_ + 1;
        change(nodes_);
    }
    ++calls_;
}

Status MemoryFiles::ReadAttributes(const wchar_t* path, bool* readOnly)
{
    Call();
    *readOnly = false;
    return Seen(path) != nodes_.end() ? Status::Ok : Status::NotFound;
}

Status MemoryFiles::ProbeExclusiveWrite(const wchar_t* path)
{
    Call();
    const auto found = Seen(path);
    // The inUse flag alone decides; the files in open_ are not asked.
    return found == nodes_.end() ? Status::NotFound : found->second.inUse ? Status::InUse : Status::Ok;
}

bool MemoryFiles::FreeDiskBytes(const wchar_t*, std::uint64_t* bytes)
{
    // 1 TiB is free whatever the path, so a shortage of space does not come up in the model.
    Call();
    *bytes = 1ull << 40;
    return true;
}

Status MemoryFiles::OpenToRead(const wchar_t* path, Handle& file)
{
    Call();
    Looked(NameOf(path));
    const auto found = Seen(path);
    if (found == nodes_.end())
        return Status::NotFound;
    if (found->second.kind != host::NameKind::File)
        return NotAFile(found->second.kind);
    if (found->second.inUse)
        return Status::InUse;
    // The entry shares the bytes as they are now, so replacing or removing the file later does not
    // change what this handle reads.
    open_[&file] = Open{found->first, 0, found->second.bytes, found->second.zerosAfter, found->second.readFails};
    return Status::Ok;
}

Status MemoryFiles::Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got)
{
    Call();
    *got = 0;
    const auto open = open_.find(&file);
    if (open == open_.end())
        return Status::Other;
    Open& reading = open->second;
    // A handle from CreateNew has no bytes to read until FlushToReadBack gives it some.
    if (!reading.bytes)
        return Status::Other;
    if (reading.readFails != Status::Ok)
        return reading.readFails;
    const Bytes& bytes = *reading.bytes;
    // With 3 bytes held, 5 zeros after them, offset 2 and count 4, the size is 8 and 6 are left,
    // so 4 are given: 1 held byte, then 3 zeros. At the end the call gives 0 bytes and still Ok.
    const std::uint64_t size = bytes.size() + reading.zerosAfter;
    const std::uint64_t left = size > reading.offset ? size - reading.offset : 0;
    *got = static_cast<std::uint32_t>(left < count ? left : count);
    // The bytes held, then the sparse tail's zeros.
    const std::uint64_t held = reading.offset < bytes.size() ? bytes.size() - reading.offset : 0;
    const std::uint32_t fromBytes = static_cast<std::uint32_t>(held < *got ? held : *got);
    // The C runtime's copy: -Os makes memcpy an inline rep movsb, which an emulated
    // machine runs a byte at a time, and the model reads gigabytes.
    if (fromBytes)
        std::memmove(buffer, bytes.data() + reading.offset, fromBytes);
    std::memset(static_cast<unsigned char*>(buffer) + fromBytes, 0, *got - fromBytes);
    reading.offset += *got;
    // The furthest offset reached through any handle, not only this one.
    if (reading.offset > furthestRead_)
        furthestRead_ = reading.offset;
    return Status::Ok;
}

Status MemoryFiles::ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor)
{
    Call();
    std::wstring folder = pattern;
    // Only the folder part of the pattern is used; whatever mask follows it, each node that can be
    // seen is listed.
    folder = folder.substr(0, folder.rfind(L'\\'));
    if (NoCase()(folder, folder_) || NoCase()(folder_, folder))
        return Status::NotFound;
    // The visitor is called from inside the loop over nodes_, so it must not change the folder.
    for (const auto& node : nodes_)
        if (!node.second.seenOnlyByCreation)
            visitor.Entry(node.first.c_str(), node.second.kind == host::NameKind::Folder);
    return Status::Ok;
}

bool MemoryFiles::OwnedByUserOrAdministrators(const wchar_t* path)
{
    Call();
    // Looks past Seen, so a link to nothing is asked about its owner too. A name that is not there
    // counts as owned.
    const auto found = nodes_.find(NameOf(path));
    return found == nodes_.end() || found->second.owned;
}

Status MemoryFiles::SizeOf(Handle& file, std::uint64_t* size)
{
    Call();
    const auto open = open_.find(&file);
    if (open == open_.end())
        return Status::Other;
    // A reader has the bytes it opened; a writer's file is the node it grows.
    const Bytes* bytes = open->second.bytes.get();
    if (!bytes) {
        const auto node = nodes_.find(open->second.name);
        bytes = node != nodes_.end() ? node->second.bytes.get() : nullptr;
    }
    *size = (bytes ? bytes->size() : 0) + open->second.zerosAfter;
    return Status::Ok;
}

// Made and deleted as it closes: nothing stays, so no kill can fall on it.
Status MemoryFiles::ProbeNewFile(const wchar_t* path)
{
    Call();
    return nodes_.count(NameOf(path)) ? Status::Exists : Status::Ok;
}

host::NameKind MemoryFiles::KindOf(const wchar_t* path)
{
    Call();
    Looked(NameOf(path));
    const auto found = Seen(path);
    return found == nodes_.end() ? host::NameKind::None : found->second.kind;
}

Status MemoryFiles::CreateNew(const wchar_t* path, Handle& file)
{
    Call();
    const std::wstring name(NameOf(path));
    // Any node of that name is in the way, whatever its kind. This comes before Lives, so the
    // refusal is not a change.
    if (nodes_.count(name))
        return Status::Exists;
    if (!Lives())
        return Status::Other;
    Put(name, std::make_shared<const Bytes>());
    made_.insert(name);
    // The node, not the handle, holds the growing contents. Being unshared, the entry also holds
    // back the test's change in Call until it is closed.
    open_[&file] = Open{name, 0, nullptr, 0, Status::Ok, true};
    return Status::Ok;
}

Status MemoryFiles::Write(Handle& file, const void* data, std::uint32_t size)
{
    Call();
    const auto open = open_.find(&file);
    if (open == open_.end())
        return Status::Other;
    // Noted before Lives, which may kill just now. The write that the kill falls on still leaves
    // its first half, 5 bytes of 10; later ones leave nothing.
    const bool wasKilled = killed_;
    const bool lives = Lives();
    if (wasKilled)
        return Status::Other;
    Node& node = nodes_[open->second.name];
    node.bytes = Grown(node.bytes, static_cast<const std::uint8_t*>(data), lives ? size : size / 2);
    return lives ? Status::Ok : Status::Other;
}

std::shared_ptr<const Bytes> MemoryFiles::Grown(const std::shared_ptr<const Bytes>& was, const std::uint8_t* more,
                                                std::uint32_t count) const
{
    // When a file's first write equals a buffer in shared_, the node takes that buffer, and large
    // files are not held twice.
    std::shared_ptr<const Bytes> same;
    if (shared_ && (!was || was->empty()))
        for (const auto& buffer : *shared_)
            if (buffer->size() == count && std::memcmp(buffer->data(), more, count) == 0)
                same = buffer;
    if (same)
        return same;
    // Copied rather than extended, because open readers and other nodes may share the old buffer.
    auto grown = std::make_shared<Bytes>(was ? *was : Bytes());
    grown->insert(grown->end(), more, more + count);
    return grown;
}

Status MemoryFiles::FlushToReadBack(Handle& file)
{
    Call();
    const auto open = open_.find(&file);
    if (open == open_.end() || !open->second.unshared)
        return Status::Other;
    // Takes the contents as they are now and starts again at 0. What is written after this is not
    // read back until the next flush.
    open->second.bytes = nodes_[open->second.name].bytes;
    open->second.offset = 0;
    return Status::Ok;
}

Status MemoryFiles::RemoveAndClose(Handle& file)
{
    Call();
    const auto open = open_.find(&file);
    if (open == open_.end() || !open->second.unshared)
        return Status::Other;
    // Copied out, since the entry that holds the name goes next.
    const std::wstring name = open->second.name;
    open_.erase(open);
    // Killed first: closed, the file left as the kill found it.
    if (!Lives())
        return Status::Other;
    nodes_.erase(name);
    return Status::Ok;
}

Status MemoryFiles::Close(Handle& file)
{
    Call();
    // Closing is no change, so it works after a kill too. A handle that is not open gives Other.
    return open_.erase(&file) ? Status::Ok : Status::Other;
}

// The shared check for calls that take a path. It leaves the counting to its caller, and found may
// be used only when the result is Ok.
Status MemoryFiles::PlainFile(const wchar_t* path, Nodes::iterator& found)
{
    found = Seen(path);
    if (found == nodes_.end())
        return Status::NotFound;
    if (found->second.kind != host::NameKind::File)
        return NotAFile(found->second.kind);
    return found->second.inUse ? Status::InUse : Status::Ok;
}

Status MemoryFiles::CopyToNew(const wchar_t* source, const wchar_t* target)
{
    Call();
    Nodes::iterator found;
    const Status status = PlainFile(source, found);
    if (status != Status::Ok)
        return status;
    const std::wstring name(NameOf(target));
    if (nodes_.count(name))
        return Status::Exists;
    if (!Lives())
        return Status::Other;
    // The whole node is copied, its settings included, while the bytes are shared. A kill just
    // above leaves no part of the target.
    nodes_[name] = found->second;
    return Status::Ok;
}

Status MemoryFiles::Move(const wchar_t* source, const wchar_t* target, bool replace)
{
    Call();
    Nodes::iterator found;
    const Status status = PlainFile(source, found);
    if (status != Status::Ok)
        return status;
    const std::wstring name(NameOf(target));
    const auto there = nodes_.find(name);
    if (there != nodes_.end()) {
        if (!replace)
            return Status::Exists;
        // As Windows renames over a name: a link there is replaced itself, never what it
        // points to, and a name that cannot be told may be one; a folder refuses.
        if (there->second.kind == host::NameKind::Folder)
            return Status::Denied;
        if (there->second.inUse)
            return Status::InUse;
    }
    if (!Lives())
        return Status::Other;
    // Taken out before the erasing, which destroys it. Erasing the target by name rather than
    // through there also lets a file move onto its own name: it is erased once and put back.
    Node moved = found->second;
    nodes_.erase(found);
    nodes_.erase(name);
    nodes_[name] = std::move(moved);
    return Status::Ok;
}

Status MemoryFiles::Remove(const wchar_t* path)
{
    Call();
    Nodes::iterator found;
    const Status status = PlainFile(path, found);
    if (status != Status::Ok)
        return status;
    if (!Lives())
        return Status::Other;
    nodes_.erase(found);
    return Status::Ok;
}

Status MemoryFiles::RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes)
{
    Call();
    Nodes::iterator found;
    const Status status = PlainFile(path, found);
    if (status != Status::Ok)
        return status;
    // A node without bytes counts as an empty file. The conditional makes a temporary, which the
    // reference keeps alive until the end of the call.
    const Bytes& held = found->second.bytes ? *found->second.bytes : Bytes();
    unsigned char sha256[32];
    // The size is compared first, which spares hashing a file that differs anyway. A hash that
    // fails counts as a difference, so the file stays.
    if (held.size() != bytes.size || !host::ComputeSha256(held.data(), held.size(), sha256) ||
        std::memcmp(sha256, bytes.sha256, sizeof sha256) != 0)
        return Status::Exists;
    if (!Lives())
        return Status::Other;
    nodes_.erase(found);
    return Status::Ok;
}

// The model's folders are names alone: each file is looked at on its own.
bool MemoryFiles::HoldFolder(const wchar_t*, Folder&)
{
    return false;
}

// Nothing else runs in a model between the open and the removal.
Status MemoryFiles::OpenToRemove(const Folder&, const wchar_t* path, Handle& file)
{
    return OpenToRead(path, file);
}

Status MemoryFiles::RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size)
{
    Call();
    // The handle is closed whatever follows, so after a refusal the caller has nothing left to
    // close.
    open_.erase(&file);
    Nodes::iterator found;
    const Status status = PlainFile(path, found);
    if (status != Status::Ok)
        return status;
    // The name is looked up anew, and a file of another size there by now is left alone.
    if ((found->second.bytes ? found->second.bytes->size() : 0) != size)
        return Status::Exists;
    if (!Lives())
        return Status::Other;
    nodes_.erase(found);
    return Status::Ok;
}

Status MemoryFiles::TakeLock(const wchar_t* path, Lock&)
{
    Call();
    // As on the disk: an empty file that nobody holds is taken over, and goes with the
    // lock; anything else of the name is no lock. The lock itself leaves no file.
    const std::wstring name(NameOf(path));
    if (lockHeldElsewhere_)
        return Status::InUse;
    const auto found = nodes_.find(name);
    if (found != nodes_.end()) {
        if (found->second.kind != host::NameKind::File || (found->second.bytes && !found->second.bytes->empty()))
            return Status::Exists;
        // Lives is not asked, so taking over an old lock file is not counted as a change.
        nodes_.erase(found);
    }
    locksTaken_.push_back(name);
    return Status::Ok;
}

void MemoryFiles::Pause(unsigned milliseconds)
{
    // No time passes, but the test's change may fall here, as another program could act during a
    // real wait.
    Call();
    pauses_.push_back(milliseconds);
}
