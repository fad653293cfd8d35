// The file layer of a run with /LOG: every call goes on to the real layer, and the log
// gets a line for each change to the disk and for each look that failed (a file that is
// not there is no failure). Reads and writes come in chunks: a failed one gets a line,
// the others are counted into the line of the file's close.
#pragma once
#include "Update/decisions/RunLog.h"
#include "patch/FileLayer.h"

class LoggedFiles final : public FileLayer {
public:
    LoggedFiles(FileLayer& files, RunLog& log) : files_(files), log_(log) {}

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
    // A file of the layer, known by its owner's address, which stays put while it is open.
    struct OpenFile {
        const Handle* handle;
        wchar_t path[260];
        std::uint32_t bytes;
    };
    // More than the patch ever has open at once; files read are never closed through the
    // layer, so the oldest entry makes room.
    static constexpr int kOpenFiles = 8;

    OpenFile* Find(const Handle& file);
    const wchar_t* PathOf(const Handle& file);
    void Track(const Handle& file, const wchar_t* path);
    void Untrack(const Handle& file);
    // A line of `what`, the paths and the outcome. Called straight after the call it logs,
    // with nothing in between that could change the system's last error.
    Status Logged(Status status, const char* what, const wchar_t* path, const char* joiner = nullptr,
                  const wchar_t* second = nullptr, std::uint32_t bytes = 0);
    // The same for a look, which only a failure logs.
    Status LoggedIfFailed(Status status, const char* what, const wchar_t* path);
    // A save's removal: Exists is the program's own finding, that the save changed.
    Status LoggedSaveRemoval(Status status, const wchar_t* path);

    FileLayer& files_;
    RunLog& log_;
    OpenFile open_[kOpenFiles] = {};
    int next_ = 0;
};

// "ok", "not there", "in use", ...; a failure with the system's error code and its name.
void AppendStatus(LogLine& line, FileLayer::Status status, std::uint32_t code);
