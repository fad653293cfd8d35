// The files of one folder in memory, behind the file layer: a model test runs the
// recovery over tens of thousands of folders in the time the disk takes for a few
// hundred. Names are compared as Windows compares them, without regard to case.
#pragma once
#include "patch/FileLayer.h"
#include "tests/patch/FolderModel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class MemoryFiles : public FileLayer {
public:
    struct Node {
        host::NameKind kind = host::NameKind::File;
        std::shared_ptr<const Bytes> bytes;  // of a file
        bool owned = true;                   // by the user or the Administrators
        bool inUse = false;                  // held open, unshared, by another program
    };
    using Nodes = std::map<std::wstring, Node, NoCase>;

    // folder: the Windows path the names are under.
    explicit MemoryFiles(std::wstring folder) : folder_(std::move(folder)) {}

    void Put(const std::wstring& name, std::shared_ptr<const Bytes> bytes);
    void PutKind(const std::wstring& name, host::NameKind kind);
    // A kill after this many more changes: every later one fails with nothing done, but
    // the write it falls on, half of which reaches the folder. Negative: never.
    void KillAfter(int changes)
    {
        changesLeft_ = changes;
        killed_ = false;
    }
    bool Killed() const { return killed_; }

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
    Status FlushAndClose(Handle& file) override;
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override;
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override;
    Status Remove(const wchar_t* path) override;
    Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) override;
    Status OpenToRemove(const wchar_t* path, Handle& file) override;
    Status RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size) override;
    Status TakeLock(const wchar_t* path, Lock& lock) override;
    void Pause(unsigned milliseconds) override;

private:
    // The name in this folder; empty for a path elsewhere, which fails the test.
    std::wstring NameOf(const wchar_t* path) const;
    // What an operation on a name that is no plain file comes to.
    static Status NotAFile(host::NameKind kind);
    // The plain file of that name that nobody holds, which a step may take or remove; Ok,
    // or what stops it.
    Status PlainFile(const wchar_t* path, Nodes::iterator& found);

    // False once the kill fell: the change must not happen.
    bool Lives();

    struct Open {
        std::wstring name;
        std::size_t offset = 0;
        // The bytes a reader opened: immutable, so a read of megabytes looks nothing up.
        std::shared_ptr<const Bytes> bytes;
    };
    std::wstring folder_;
    Nodes nodes_;
    std::map<const Handle*, Open> open_;
    int changesLeft_ = -1;
    bool killed_ = false;
    bool lockHeldElsewhere_ = false;
    std::vector<std::wstring> locksTaken_;
    std::vector<unsigned> pauses_;
};
