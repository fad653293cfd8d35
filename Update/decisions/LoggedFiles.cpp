/*
 * Passes file calls on to the real layer and writes lines about them to the run's log, handing
 * back the layer's own status so that the caller sees no difference. Results go through Logged,
 * which reports them whatever they are, or LoggedIfFailed, which keeps quiet about success and
 * missing files. Calls on an open handle mostly carry no path, so a successful open or create
 * records handle and path in a small table, where later calls look the path up and written bytes
 * are counted until the flush reports them. The system's last error must survive from the real
 * call to the start of Logged.
 */
#include "Update/decisions/LoggedFiles.h"

#include "host/HostNameKind.h"
#include "host/HostSystem.h"

namespace {

// Indexed by the status's number, so the words must stand in the order of FileLayer::Status, and a
// new status needs its word here.
const char* const kStatusWords[] = {"ok", "not there", "exists", "in use", "denied", "disk full", "a link", "failed"};

} // namespace

void AppendStatus(LogLine& line, FileLayer::Status status, std::uint32_t code)
{
    // A link is the program's own finding; every other failure is the system's.
    const bool system = status != FileLayer::Status::Ok && status != FileLayer::Status::NotFound &&
                        status != FileLayer::Status::Link;
    const char* name = host::ErrorName(code);
    // The layer says Link for any name that is not a plain file of its own, also where it
    // could not tell what the name is: the log says only what the program knows.
    const char* words = kStatusWords[static_cast<int>(status)];
    if (status == FileLayer::Status::Link) {
        const host::NameKind kind = host::KindOfNotAPlainFile(code);
        words = kind == host::NameKind::CannotTell ? "cannot tell what it is"
                : kind == host::NameKind::Folder   ? "a folder"
                                                   : words;
    }
    // Ok, NotFound and Link get the word alone; other statuses go with the error code, and with
    // its name where ErrorName gives one. Put takes arguments in order and ignores those left
    // over, so one list serves all three events.
    line.Put(!system ? LogEvent::Word : name ? LogEvent::SystemError : LogEvent::SystemErrorCode,
             {words, code, name});
}

FileLayer::Status LoggedFiles::Logged(Status status, const char* what, const wchar_t* path, const char* joiner,
                                      const wchar_t* second, std::uint32_t bytes)
{
    // Read before anything else: writing the line may make system calls of its own, which could
    // replace the code.
    const std::uint32_t code = host::LastErrorCode();
    LogLine line;
    // A count of 0 gives the plain call line, so flushing an empty file reads like any other call.
    line.Put(bytes ? LogEvent::FileClosed : LogEvent::FileCall, {what, path, joiner, second, bytes});
    AppendStatus(line, status, code);
    log_.Line(line);
    return status;
}

FileLayer::Status LoggedFiles::LoggedIfFailed(Status status, const char* what, const wchar_t* path)
{
    return status == Status::Ok || status == Status::NotFound ? status : Logged(status, what, path);
}

const wchar_t* LoggedFiles::PathOf(const Handle& file)
{
    const OpenFile* open = Find(file);
    // A handle never recorded, or whose entry made room for a newer one, still gets its line,
    // under this general name.
    return open ? open->path : L"a file";
}

LoggedFiles::OpenFile* LoggedFiles::Find(const Handle& file)
{
    for (OpenFile& open : open_) {
        // Compared by address, not by content; a freed entry holds null and so matches no handle.
        if (open.handle == &file)
            return &open;
    }
    return nullptr;
}

void LoggedFiles::Track(const Handle& file, const wchar_t* path)
{
    OpenFile* open = Find(file);
    // A handle opened again takes over its own entry, so no address has two. Otherwise the entry
    // at next_ is overwritten, in use or not: after eight new handles the ninth takes entry 0
    // again.
    if (!open) {
        open = &open_[next_];
        next_ = (next_ + 1) % kOpenFiles;
    }
    open->handle = &file;
    open->bytes = 0;
    std::size_t i = 0;
    // Stops after 259 characters to leave room for the terminator; a longer path is cut in the
    // log, not in the call.
    for (; path[i] && i + 1 < sizeof open->path / sizeof open->path[0]; ++i)
        open->path[i] = path[i];
    open->path[i] = L'\0';
}

FileLayer::Status LoggedFiles::ReadAttributes(const wchar_t* path, bool* readOnly)
{
    return LoggedIfFailed(files_.ReadAttributes(path, readOnly), "attributes of ", path);
}

FileLayer::Status LoggedFiles::ProbeExclusiveWrite(const wchar_t* path)
{
    return LoggedIfFailed(files_.ProbeExclusiveWrite(path), "open to replace ", path);
}

bool LoggedFiles::FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes)
{
    const bool known = files_.FreeDiskBytes(folder, bytes);
    // Shifting by 20 turns bytes into whole MiB, rounded down: 5368709120 bytes are logged as
    // 5120. On failure `*bytes` is not read.
    log_.Say(known ? LogEvent::FreeSpace : LogEvent::FreeSpaceUnknown,
             {folder, known ? static_cast<std::uint32_t>(*bytes >> 20) : 0u});
    return known;
}

FileLayer::Status LoggedFiles::OpenToRead(const wchar_t* path, Handle& file)
{
    const Status status = LoggedIfFailed(files_.OpenToRead(path, file), "open ", path);
    if (status == Status::Ok)
        Track(file, path);
    return status;
}

FileLayer::Status LoggedFiles::Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got)
{
    const Status status = files_.Read(file, buffer, count, got);
    // Unlike a look by path, this logs NotFound too: on an open file anything but Ok gets a line.
    return status == Status::Ok ? status : Logged(status, "read ", PathOf(file));
}

FileLayer::Status LoggedFiles::SizeOf(Handle& file, std::uint64_t* size)
{
    const Status status = files_.SizeOf(file, size);
    return status == Status::Ok ? status : Logged(status, "size of ", PathOf(file));
}

FileLayer::Status LoggedFiles::ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor)
{
    // The visitor runs inside this call, so any lines it causes come before the one for the
    // listing.
    return Logged(files_.ListFolder(pattern, visitor), "list ", pattern);
}

bool LoggedFiles::OwnedByUserOrAdministrators(const wchar_t* path)
{
    const bool owned = files_.OwnedByUserOrAdministrators(path);
    if (!owned)
        log_.Say(LogEvent::NotOwned, {path});
    return owned;
}

host::NameKind LoggedFiles::KindOf(const wchar_t* path)
{
    const host::NameKind kind = files_.KindOf(path);
    if (kind == host::NameKind::Link || kind == host::NameKind::CannotTell)
        log_.Say(kind == host::NameKind::Link ? LogEvent::Link : LogEvent::CannotTell, {path});
    return kind;
}

FileLayer::Status LoggedFiles::ProbeNewFile(const wchar_t* path)
{
    // Made and gone again: a change, logged whatever came of it.
    return Logged(files_.ProbeNewFile(path), "probe new file ", path);
}

FileLayer::Status LoggedFiles::CreateNew(const wchar_t* path, Handle& file)
{
    const Status status = Logged(files_.CreateNew(path, file), "create ", path);
    if (status == Status::Ok)
        Track(file, path);
    return status;
}

FileLayer::Status LoggedFiles::Write(Handle& file, const void* data, std::uint32_t size)
{
    const Status status = files_.Write(file, data, size);
    if (status != Status::Ok)
        return Logged(status, "write ", PathOf(file));
    // Only successful writes count, and only while the handle still has its entry.
    if (OpenFile* open = Find(file))
        open->bytes += size;
    return status;
}

FileLayer::Status LoggedFiles::FlushToReadBack(Handle& file)
{
    const Status status = files_.FlushToReadBack(file);
    const OpenFile* open = Find(file);
    // The count is the sum of the writes since the file was recorded: 4096 and then 100 bytes give
    // 4196. Find and PathOf only walk memory, so the last error is still the flush's.
    return Logged(status, "flush ", PathOf(file), nullptr, nullptr, open ? open->bytes : 0);
}

FileLayer::Status LoggedFiles::RemoveAndClose(Handle& file)
{
    const Status status = files_.RemoveAndClose(file);
    // Must come before Untrack, after which PathOf no longer finds the path.
    Logged(status, "remove ", PathOf(file));
    Untrack(file);
    return status;
}

// Its bytes are on the disk already: only a refusal gets a line.
FileLayer::Status LoggedFiles::Close(Handle& file)
{
    const Status status = LoggedIfFailed(files_.Close(file), "close ", PathOf(file));
    Untrack(file);
    return status;
}

void LoggedFiles::Untrack(const Handle& file)
{
    if (OpenFile* open = Find(file))
        open->handle = nullptr;
}

FileLayer::Status LoggedFiles::CopyToNew(const wchar_t* source, const wchar_t* target)
{
    return Logged(files_.CopyToNew(source, target), "copy ", source, " to new ", target);
}

FileLayer::Status LoggedFiles::Move(const wchar_t* source, const wchar_t* target, bool replace)
{
    // The replacing line names the target first, the moving line the source, so the arguments
    // change places in the log while the call itself stays the same.
    if (replace)
        return Logged(files_.Move(source, target, replace), "replace ", target, " with ", source);
    return Logged(files_.Move(source, target, replace), "move ", source, " to new ", target);
}

FileLayer::Status LoggedFiles::Remove(const wchar_t* path)
{
    return Logged(files_.Remove(path), "remove ", path);
}

FileLayer::Status LoggedFiles::RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes)
{
    return LoggedSaveRemoval(files_.RemoveIfHolds(path, bytes), path);
}

// Not logged: where the folder cannot be held, each save is looked at on its own.
bool LoggedFiles::HoldFolder(const wchar_t* path, Folder& folder)
{
    return files_.HoldFolder(path, folder);
}

FileLayer::Status LoggedFiles::OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file)
{
    const Status status = LoggedIfFailed(files_.OpenToRemove(folder, path, file), "open ", path);
    if (status == Status::Ok)
        Track(file, path);
    return status;
}

FileLayer::Status LoggedFiles::RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size)
{
    // The path comes from the caller, so the line is right even when the handle's entry is gone.
    return LoggedSaveRemoval(files_.RemoveOpen(file, path, size), path);
}

FileLayer::Status LoggedFiles::LoggedSaveRemoval(Status status, const wchar_t* path)
{
    if (status != Status::Exists)
        return Logged(status, "remove ", path);
    // The program's own finding, not the system's.
    LogLine line;
    // Typed nulls, because a bare nullptr fits both pointer constructors of LogArg and would not
    // compile. Null arguments add nothing to the line.
    const char* noJoiner = nullptr;
    const wchar_t* noSecond = nullptr;
    line.Put(LogEvent::FileCall, {"keep ", path, noJoiner, noSecond});
    line.Put(LogEvent::Word, {"changed since the patch began"});
    log_.Line(line);
    return status;
}

FileLayer::Status LoggedFiles::TakeLock(const wchar_t* path, Lock& lock)
{
    // "In use" here is another copy of the program patching now.
    return Logged(files_.TakeLock(path, lock), "take lock ", path);
}

void LoggedFiles::Pause(unsigned milliseconds)
{
    // Written before the wait, so the line's time is when the pause began.
    LogLine line;
    line.Put(LogEvent::Pause, {milliseconds});
    log_.Line(line);
    files_.Pause(milliseconds);
}
