#pragma once
#include "host/HostFileSystem.h"
#include "host/HostFolderListing.h"

#include <cstdint>

// Every file operation the patch and its recovery make, so that a test can run them
// over a layer that records, stops or falsifies them. Files() is the real one.
class FileLayer {
public:
    using Status = host::FileStatus;
    using Handle = host::FileHandle;  // closed, without flushing, by its owner
    using Lock = host::FileLock;      // given up, its file gone, at the end of its owner
    using Folder = host::HeldFolder;  // given up at the end of its owner

    virtual ~FileLayer() = default;

    // Looking: nothing on the disk changes.
    virtual Status ReadAttributes(const wchar_t* path, bool* readOnly) = 0;
    virtual Status ProbeExclusiveWrite(const wchar_t* path) = 0;
    virtual bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes) = 0;
    virtual Status OpenToRead(const wchar_t* path, Handle& file) = 0;
    virtual Status Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got) = 0;
    // Of an open file, past 4 GiB too.
    virtual Status SizeOf(Handle& file, std::uint64_t* size) = 0;
    // What `pattern` (a folder and "\*") holds, one entry at a time.
    virtual Status ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor) = 0;
    // False only when Windows says that neither the user nor the Administrators own it.
    virtual bool OwnedByUserOrAdministrators(const wchar_t* path) = 0;
    // What the name itself is. A link is never a patch file, whatever it points
    // to; nor is a name whose kind cannot be told.
    virtual host::NameKind KindOf(const wchar_t* path) = 0;
    // Whether a new file could be made at path: one is made and gone again at once,
    // deleted as it closes, so that not even a crash leaves it. Exists for any name taken.
    virtual Status ProbeNewFile(const wchar_t* path) = 0;

    // Changing: each call is one step a crash can fall before or after.
    // Never an existing file; made to be read, written and removed through `file` alone.
    virtual Status CreateNew(const wchar_t* path, Handle& file) = 0;
    virtual Status Write(Handle& file, const void* data, std::uint32_t size) = 0;
    // Puts a new file's bytes on the disk and keeps it open, still unshared, its next Read
    // from its start: nobody can change it between the write and the read-back.
    virtual Status FlushToReadBack(Handle& file) = 0;
    // Removes the file the caller made, through that handle, and closes it: no other file
    // that has come under its name meanwhile is ever touched.
    virtual Status RemoveAndClose(Handle& file) = 0;
    // Closes a file kept open after its read-back.
    virtual Status Close(Handle& file) = 0;
    virtual Status CopyToNew(const wchar_t* source, const wchar_t* target) = 0;
    virtual Status Move(const wchar_t* source, const wchar_t* target, bool replace) = 0;
    virtual Status Remove(const wchar_t* path) = 0;
    // Removes the file only while it is a plain file of its own holding exactly `bytes`,
    // all looked at on the one handle that removes it: Exists for other bytes, Link for
    // no plain file, both left as they are.
    virtual Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) = 0;
    // Holds the folder at path while the files in it are opened by OpenToRemove, so that
    // where it lies is read once for them all. False where it cannot be held: each file
    // is then looked at on its own, as safely.
    virtual bool HoldFolder(const wchar_t* path, Folder& folder) = 0;
    // Opens a plain file of its own (in `folder`, held or not) to be read now and removed
    // later through the same handle, shared for reading only: while it is held nobody else
    // writes, renames or removes it, so its bytes stay those read. Link for no plain file
    // of its own.
    virtual Status OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file) = 0;
    // Removes the file held by `file` (opened by OpenToRemove by the name path) through
    // that handle, while it is still `size` bytes long, and closes it whatever the
    // outcome: Exists for another length, and the file stays.
    virtual Status RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size) = 0;

    // Holding and waiting.
    // The lock file at path, held in `lock` until its end: Ok when held now, InUse when
    // another process holds it, Exists when something of that name is no lock. Never waits.
    virtual Status TakeLock(const wchar_t* path, Lock& lock) = 0;
    // Between the tries of an operation that another program's hold refused.
    virtual void Pause(unsigned milliseconds) = 0;

    bool Exists(const wchar_t* path);
};

// The real files, through the host.
FileLayer& Files();

// A file of the layer, closed at the end of the object unless a call of the layer closed it. It
// stays where it was made, so a test layer may know the file by its owner's address.
class LayerFile {
public:
    explicit LayerFile(FileLayer& layer) : layer_(layer) {}
    LayerFile(const LayerFile&) = delete;
    LayerFile& operator=(const LayerFile&) = delete;

    FileLayer::Status CreateNew(const wchar_t* path);
    FileLayer::Status OpenToRead(const wchar_t* path);
    FileLayer::Status Write(const void* data, std::uint32_t size);
    FileLayer::Status Read(void* buffer, std::uint32_t count, std::uint32_t* got);
    FileLayer::Status SizeOf(std::uint64_t* size);
    FileLayer::Status FlushToReadBack();
    FileLayer::Status RemoveAndClose();
    FileLayer::Status Close();

    FileLayer& Layer() { return layer_; }
    FileLayer::Handle& Opened() { return file_; }

private:
    FileLayer& layer_;
    FileLayer::Handle file_;
};
