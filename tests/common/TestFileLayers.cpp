#include "tests/common/TestFileLayers.h"

#include <windows.h>

#include <gtest/gtest.h>

using Status = FileLayer::Status;

Status ForwardingFiles::ReadAttributes(const wchar_t* path, bool* readOnly)
{
    return Files().ReadAttributes(path, readOnly);
}

Status ForwardingFiles::ProbeExclusiveWrite(const wchar_t* path)
{
    return Files().ProbeExclusiveWrite(path);
}

bool ForwardingFiles::FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes)
{
    return Files().FreeDiskBytes(folder, bytes);
}

Status ForwardingFiles::OpenToRead(const wchar_t* path, Handle& file)
{
    Status status = Files().OpenToRead(path, file);
    if (status == Status::Ok)
        paths_[&file] = path;
    return status;
}

Status ForwardingFiles::Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got)
{
    return Files().Read(file, buffer, count, got);
}

Status ForwardingFiles::SizeOf(Handle& file, std::uint64_t* size)
{
    return Files().SizeOf(file, size);
}

Status ForwardingFiles::ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor)
{
    return Files().ListFolder(pattern, visitor);
}

bool ForwardingFiles::OwnedByUserOrAdministrators(const wchar_t* path)
{
    return Files().OwnedByUserOrAdministrators(path);
}

host::NameKind ForwardingFiles::KindOf(const wchar_t* path)
{
    return Files().KindOf(path);
}

Status ForwardingFiles::ProbeNewFile(const wchar_t* path)
{
    return Files().ProbeNewFile(path);
}

Status ForwardingFiles::CreateNew(const wchar_t* path, Handle& file)
{
    Status status = Files().CreateNew(path, file);
    if (status == Status::Ok)
        paths_[&file] = path;
    return status;
}

Status ForwardingFiles::Write(Handle& file, const void* data, std::uint32_t size)
{
    return Files().Write(file, data, size);
}

Status ForwardingFiles::FlushToReadBack(Handle& file)
{
    return Files().FlushToReadBack(file);
}

Status ForwardingFiles::RemoveAndClose(Handle& file)
{
    paths_.erase(&file);
    return Files().RemoveAndClose(file);
}

Status ForwardingFiles::Close(Handle& file)
{
    paths_.erase(&file);
    return Files().Close(file);
}

Status ForwardingFiles::CopyToNew(const wchar_t* source, const wchar_t* target)
{
    return Files().CopyToNew(source, target);
}

Status ForwardingFiles::Move(const wchar_t* source, const wchar_t* target, bool replace)
{
    return Files().Move(source, target, replace);
}

Status ForwardingFiles::Remove(const wchar_t* path)
{
    return Files().Remove(path);
}

Status ForwardingFiles::RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes)
{
    return Files().RemoveIfHolds(path, bytes);
}

bool ForwardingFiles::HoldFolder(const wchar_t* path, Folder& folder)
{
    return Files().HoldFolder(path, folder);
}

Status ForwardingFiles::OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file)
{
    Status status = Files().OpenToRemove(folder, path, file);
    if (status == Status::Ok)
        paths_[&file] = path;
    return status;
}

Status ForwardingFiles::RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size)
{
    paths_.erase(&file);
    return Files().RemoveOpen(file, path, size);
}

Status ForwardingFiles::TakeLock(const wchar_t* path, Lock& lock)
{
    return Files().TakeLock(path, lock);
}

// What these layers refuse, the test decides, not the clock: a retry's pause is taken at once.
void ForwardingFiles::Pause(unsigned) {}

bool IsFile(const std::wstring& path, const wchar_t* name)
{
    std::wstring tail = path.substr(path.rfind(L'\\') + 1);
    return _wcsicmp(tail.c_str(), name) == 0;
}

bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    std::size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos && _wcsicmp(path.c_str() + dot, extension) == 0;
}

Status RefusingReplace::Move(const wchar_t* source, const wchar_t* target, bool replace)
{
    bool refused = replace && ((archive_ && IsFile(target, archive_) && HasExtension(source, L".qvn")) ||
                               (refuseRestores_ && HasExtension(source, L".qvo")));
    if (refused && (times_ < 0 || refusals_ < times_)) {
        ++refusals_;
        return Status::InUse;
    }
    return ForwardingFiles::Move(source, target, replace);
}

template <typename Change>
Status RecordingFiles::Logged(FileChange change, Change made)
{
    if (stopped_)
        return Status::Other;
    const Status status = made();
    if (status == Status::Ok) {
        log_.push_back(std::move(change));
        stopped_ = last_ && last_(log_.back());
    }
    return status;
}

Status RecordingFiles::CreateNew(const wchar_t* path, Handle& file)
{
    return Logged({FileChange::Create, path, L"", {}}, [&] { return ForwardingFiles::CreateNew(path, file); });
}

Status RecordingFiles::Write(Handle& file, const void* data, std::uint32_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Logged({FileChange::Write, PathOf(file), L"", Bytes(bytes, bytes + size)},
                  [&] { return ForwardingFiles::Write(file, data, size); });
}

Status RecordingFiles::FlushToReadBack(Handle& file)
{
    if (stopped_)
        file.Close();
    return Logged({FileChange::Flush, PathOf(file), L"", {}}, [&] { return ForwardingFiles::FlushToReadBack(file); });
}

// A removal through the handle is a change a crash can fall after, as one by name is.
Status RecordingFiles::RemoveAndClose(Handle& file)
{
    if (stopped_)
        file.Close();
    return Logged({FileChange::Remove, PathOf(file), L"", {}}, [&] { return ForwardingFiles::RemoveAndClose(file); });
}

Status RecordingFiles::CopyToNew(const wchar_t* source, const wchar_t* target)
{
    return Logged({FileChange::Copy, source, target, {}}, [&] { return ForwardingFiles::CopyToNew(source, target); });
}

Status RecordingFiles::Move(const wchar_t* source, const wchar_t* target, bool replace)
{
    return Logged({replace ? FileChange::MoveReplacing : FileChange::Move, source, target, {}},
                  [&] { return ForwardingFiles::Move(source, target, replace); });
}

Status RecordingFiles::Remove(const wchar_t* path)
{
    return Logged({FileChange::Remove, path, L"", {}}, [&] { return ForwardingFiles::Remove(path); });
}

Status RecordingFiles::RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes)
{
    return Logged({FileChange::Remove, path, L"", {}}, [&] { return ForwardingFiles::RemoveIfHolds(path, bytes); });
}

Status RecordingFiles::RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size)
{
    // Closed all the same once stopped, as the kill closes it.
    if (stopped_)
        file.Close();
    return Logged({FileChange::Remove, path, L"", {}}, [&] { return ForwardingFiles::RemoveOpen(file, path, size); });
}

Bytes PartOf(const Bytes& bytes, Reached reached)
{
    switch (reached) {
    case Reached::Half:
        return Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2);
    case Reached::Zeros:
        return Bytes(bytes.size(), 0);
    case Reached::Whole:
        break;
    }
    return bytes;
}
