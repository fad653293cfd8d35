#include "tests/patch/TestFileLayers.h"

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

Status ForwardingFiles::ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor)
{
    return Files().ListFolder(pattern, visitor);
}

bool ForwardingFiles::OwnedByUserOrAdministrators(const wchar_t* path)
{
    return Files().OwnedByUserOrAdministrators(path);
}

bool ForwardingFiles::IsLink(const wchar_t* path)
{
    return Files().IsLink(path);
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

Status ForwardingFiles::FlushAndClose(Handle& file)
{
    paths_.erase(&file);
    return Files().FlushAndClose(file);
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

Status RecordingFiles::Logged(Status status, FileChange change)
{
    if (status == Status::Ok)
        log_.push_back(std::move(change));
    return status;
}

Status RecordingFiles::CreateNew(const wchar_t* path, Handle& file)
{
    return Logged(ForwardingFiles::CreateNew(path, file), {FileChange::Create, path, L"", {}});
}

Status RecordingFiles::Write(Handle& file, const void* data, std::uint32_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Logged(ForwardingFiles::Write(file, data, size),
                  {FileChange::Write, PathOf(file), L"", Bytes(bytes, bytes + size)});
}

Status RecordingFiles::FlushAndClose(Handle& file)
{
    std::wstring path = PathOf(file);
    return Logged(ForwardingFiles::FlushAndClose(file), {FileChange::Flush, path, L"", {}});
}

Status RecordingFiles::CopyToNew(const wchar_t* source, const wchar_t* target)
{
    return Logged(ForwardingFiles::CopyToNew(source, target), {FileChange::Copy, source, target, {}});
}

Status RecordingFiles::Move(const wchar_t* source, const wchar_t* target, bool replace)
{
    return Logged(ForwardingFiles::Move(source, target, replace),
                  {replace ? FileChange::MoveReplacing : FileChange::Move, source, target, {}});
}

Status RecordingFiles::Remove(const wchar_t* path)
{
    return Logged(ForwardingFiles::Remove(path), {FileChange::Remove, path, L"", {}});
}

namespace {

// Appends bytes to an existing file, or creates it.
void Append(const std::wstring& path, const Bytes& bytes, DWORD disposition)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << testing::PrintToString(path);
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(ok && written == bytes.size());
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

} // namespace

void Replay(const FileChange& change, Reached reached)
{
    switch (change.kind) {
    case FileChange::Create:
        Append(change.path, {}, CREATE_NEW);
        break;
    case FileChange::Write:
        Append(change.path, PartOf(change.bytes, reached), OPEN_EXISTING);
        break;
    case FileChange::Flush:
        break;
    case FileChange::Copy:
        Append(change.target, PartOf(ReadFileBytes(change.path), reached), CREATE_NEW);
        break;
    case FileChange::Move:
    case FileChange::MoveReplacing: {
        DWORD flags = change.kind == FileChange::MoveReplacing ? MOVEFILE_REPLACE_EXISTING : 0;
        ASSERT_TRUE(MoveFileExW(change.path.c_str(), change.target.c_str(), flags));
        break;
    }
    case FileChange::Remove:
        ASSERT_TRUE(DeleteFileW(change.path.c_str()));
        break;
    }
}
