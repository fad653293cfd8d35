// The files of one folder in memory, behind the file layer: a model test runs the
// recovery over tens of thousands of folders in the time the disk takes for a few
// hundred. Names are compared as Windows compares them, without regard to case.
#pragma once
#include "patch/FileLayer.h"
#include "tests/patch/FolderModel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class MemoryFiles : public FileLayer {
public:
    struct Node {
        host::NameKind kind = host::NameKind::File;
        std::shared_ptr<const Bytes> bytes;  // of a file
        bool owned = true;                   // by the user or the Administrators
        bool inUse = false;                  // held open, unshared, by another program
        // A link to nothing as Wine shows it: no look, listing or opening finds it, only
        // a creation under its name meets it.
        bool seenOnlyByCreation = false;
        // Opens, but every read answers this: a bad sector (Other), a range another
        // program locked (InUse).
        Status readFails = Status::Ok;
        // Zeros after the bytes, as a sparse file reads them: a size past 4 GiB without
        // holding it.
        std::uint64_t zerosAfter = 0;
    };
    using Nodes = std::map<std::wstring, Node, NoCase>;
    using Buffers = std::vector<std::shared_ptr<const Bytes>>;

    // folder: the Windows path the names are under.
    explicit MemoryFiles(std::wstring folder) : folder_(std::move(folder)) {}

    void Put(const std::wstring& name, std::shared_ptr<const Bytes> bytes);
    void PutKind(const std::wstring& name, host::NameKind kind);
    void PutLinkToNothing(const std::wstring& name);
    // A kill after this many more changes: every later one fails with nothing done, but
    // the write it falls on, half of which reaches the folder. Negative: never.
    void KillAfter(int changes)
    {
        changesLeft_ = changes;
        killed_ = false;
    }
    bool Killed() const { return killed_; }
    // A file written whole with the bytes of one of these buffers holds that buffer, the
    // last of them that matches, rather than a copy: a completion writes megabytes, and a
    // test that finds its own buffers by pointer then needs no copy and no compare.
    void ShareWrites(std::shared_ptr<const Buffers> buffers) { shared_ = std::move(buffers); }

    // Another program changing the folder between the recovery's look and its act: once
    // `calls` calls of the layer are made and `changes` changes done, `change` runs on the
    // folder before the next call, at a moment when the caller is writing no file.
    void ChangeBetween(std::uint64_t calls, int changes, std::function<void(Nodes&)> change)
    {
        changeCalls_ = calls;
        changeAfter_ = changes;
        change_ = std::move(change);
        changedAt_ = 0;
    }
    // The call the change fell before, counted from 1; 0 while it has not run.
    std::uint64_t ChangedAt() const { return changedAt_; }
    std::uint64_t Calls() const { return calls_; }
    // The last call that looked at the name (its kind, or an open), counted from 1.
    std::uint64_t LastLookAt(const std::wstring& name) const
    {
        const auto found = lastLook_.find(name);
        return found == lastLook_.end() ? 0 : found->second;
    }
    // Whether the caller made a file of this name itself (CreateNew).
    bool Made(const std::wstring& name) const { return made_.count(name) != 0; }
    // The furthest offset any read reached.
    std::uint64_t FurthestRead() const { return furthestRead_; }

    // Another copy of the program holds the lock.
    void LockHeldElsewhere(bool held) { lockHeldElsewhere_ = held; }
    // The locks taken through the layer, by name; every pause asked for, in milliseconds.
    const std::vector<std::wstring>& LocksTaken() const { return locksTaken_; }
    const std::vector<unsigned>& Pauses() const { return pauses_; }

    const Nodes& Held() const { return nodes_; }
    Nodes& Held() { return nodes_; }

    Status ReadAttributes(const wchar_t* path, bool* readOnly) override;
    Status ProbeExclusiveWrite(const wchar_t* path) override;
    bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes) override;
    Status OpenToRead(const wchar_t* path, Handle& file) override;
    Status Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got) override;
    Status SizeOf(Handle& file, std::uint64_t* size) override;
    Status ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor) override;
    bool OwnedByUserOrAdministrators(const wchar_t* path) override;
    host::NameKind KindOf(const wchar_t* path) override;
    Status ProbeNewFile(const wchar_t* path) override;
    Status CreateNew(const wchar_t* path, Handle& file) override;
    Status Write(Handle& file, const void* data, std::uint32_t size) override;
    Status FlushToReadBack(Handle& file) override;
    Status RemoveAndClose(Handle& file) override;
    Status Close(Handle& file) override;
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override;
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override;
    Status Remove(const wchar_t* path) override;
    Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) override;
    bool HoldFolder(const wchar_t* path, Folder& folder) override;
    Status OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file) override;
    Status RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size) override;
    Status TakeLock(const wchar_t* path, Lock& lock) override;
    void Pause(unsigned milliseconds) override;

private:
    // The name in this folder, a part of path; empty for a path elsewhere, which fails
    // the test.
    std::wstring_view NameOf(const wchar_t* path) const;
    // The node of that name that a look finds; end() for none.
    Nodes::iterator Seen(const wchar_t* path);
    // What an operation on a name that is no plain file comes to.
    static Status NotAFile(host::NameKind kind);
    // The plain file of that name that nobody holds, which a step may take or remove; Ok,
    // or what stops it.
    Status PlainFile(const wchar_t* path, Nodes::iterator& found);

    // False once the kill fell: the change must not happen.
    bool Lives();
    // Every call of the layer begins here.
    void Call();
    void Looked(std::wstring_view name);
    // The bytes `was` with `count` more after them.
    std::shared_ptr<const Bytes> Grown(const std::shared_ptr<const Bytes>& was, const std::uint8_t* more,
                                       std::uint32_t count) const;

    struct Open {
        std::wstring name;
        std::uint64_t offset = 0;
        // The bytes a reader opened: immutable, so a read of megabytes looks nothing up.
        std::shared_ptr<const Bytes> bytes;
        std::uint64_t zerosAfter = 0;
        Status readFails = Status::Ok;
        bool unshared = false;  // made by the caller: nobody else's to change until closed
    };
    std::wstring folder_;
    Nodes nodes_;
    std::map<const Handle*, Open> open_;
    int changesLeft_ = -1;
    bool killed_ = false;
    std::uint64_t calls_ = 0;
    int changesMade_ = 0;
    std::uint64_t changeCalls_ = 0;
    int changeAfter_ = 0;
    std::function<void(Nodes&)> change_;
    std::uint64_t changedAt_ = 0;
    std::map<std::wstring, std::uint64_t, NoCase> lastLook_;
    std::uint64_t furthestRead_ = 0;
    std::set<std::wstring, NoCase> made_;
    bool lockHeldElsewhere_ = false;
    std::vector<std::wstring> locksTaken_;
    std::vector<unsigned> pauses_;
    std::shared_ptr<const Buffers> shared_;
};
