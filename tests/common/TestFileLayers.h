#pragma once
#include "patch/FileLayer.h"
#include "tests/common/TestFiles.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Every call passed on to the real files but the retry's pause, which returns at once; a
// test overrides the calls it falsifies.
class ForwardingFiles : public FileLayer {
public:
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

protected:
    // The path a file of this layer was created or opened with, known by its owner, which
    // stays put while the file is open (a closed one's entry is replaced at the next open).
    const std::wstring& PathOf(const Handle& file) { return paths_[&file]; }

private:
    std::map<const Handle*, std::wstring> paths_;
};

// True when path names the file `name` (compared without regard to case).
bool IsFile(const std::wstring& path, const wchar_t* name);
bool HasExtension(const std::wstring& path, const wchar_t* extension);

// As the running game does, refuses every replace of one archive by its staged file
// (none when archive is null) and, when asked, every move of a copy back over an
// archive; the first `times` refusals of each only, when times is not negative.
class RefusingReplace : public ForwardingFiles {
public:
    explicit RefusingReplace(const wchar_t* archive, bool refuseRestores = false, int times = -1)
        : archive_(archive), refuseRestores_(refuseRestores), times_(times)
    {
    }
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override;
    int Refusals() const { return refusals_; }

private:
    const wchar_t* archive_;
    bool refuseRestores_;
    int times_;
    int refusals_ = 0;
};

// One change to the disk that went through, as a crash can cut a run after it.
struct FileChange {
    enum Kind { Create, Write, Flush, Copy, Move, MoveReplacing, Remove } kind;
    std::wstring path;    // the file changed; the source of a copy or move
    std::wstring target;  // of a copy or move
    Bytes bytes;          // of a write
};

// The real files, with a log of every change that went through. Given `last`, a run
// killed just after a change: the changes pass up to the first for which `last` is
// true; every change after it is refused, so that the disk stays as the kill left it
// whatever the run tries next.
class RecordingFiles : public ForwardingFiles {
public:
    RecordingFiles() = default;
    explicit RecordingFiles(std::function<bool(const FileChange&)> last) : last_(std::move(last)) {}

    Status CreateNew(const wchar_t* path, Handle& file) override;
    Status Write(Handle& file, const void* data, std::uint32_t size) override;
    Status FlushToReadBack(Handle& file) override;
    Status RemoveAndClose(Handle& file) override;
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override;
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override;
    Status Remove(const wchar_t* path) override;
    Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) override;
    Status RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size) override;

    const std::vector<FileChange>& Log() const { return log_; }
    bool Stopped() const { return stopped_; }

private:
    template <typename Change>
    Status Logged(FileChange change, Change made);

    std::vector<FileChange> log_;
    std::function<bool(const FileChange&)> last_;
    bool stopped_ = false;
};

// How much of a change reached the disk: all of it, or, for a write or a copy cut by
// the power going off, half of its bytes or its length in zeros.
enum class Reached { Whole, Half, Zeros };
// What of the bytes of a write or a copy reached the disk.
Bytes PartOf(const Bytes& bytes, Reached reached);

