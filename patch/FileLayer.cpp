#include "patch/FileLayer.h"

#include "host/HostFileOwner.h"

namespace {

class HostFiles final : public FileLayer {
public:
    Status ReadAttributes(const wchar_t* path, bool* readOnly) override
    {
        return host::ReadFileAttributes(path, readOnly);
    }
    Status ProbeExclusiveWrite(const wchar_t* path) override { return host::ProbeExclusiveWrite(path); }
    bool FreeDiskBytes(const wchar_t* folder, std::uint64_t* bytes) override
    {
        return host::FreeDiskBytes(folder, bytes);
    }
    Status OpenToRead(const wchar_t* path, Handle& file) override { return host::OpenFileToRead(path, file); }
    Status Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got) override
    {
        return host::ReadChunk(file, buffer, count, got);
    }
    Status SizeOf(Handle& file, std::uint64_t* size) override { return host::FileSize(file, size); }
    Status ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor) override
    {
        return host::ListFolder(pattern, visitor);
    }
    bool OwnedByUserOrAdministrators(const wchar_t* path) override
    {
        return host::OwnedByUserOrAdministrators(path);
    }
    host::NameKind KindOf(const wchar_t* path) override { return host::KindOf(path); }
    Status ProbeNewFile(const wchar_t* path) override { return host::ProbeNewFile(path); }

    Status CreateNew(const wchar_t* path, Handle& file) override { return host::CreateNewFile(path, file); }
    Status Write(Handle& file, const void* data, std::uint32_t size) override
    {
        return host::WriteWhole(file, data, size);
    }
    Status FlushToReadBack(Handle& file) override { return host::FlushToReadBack(file); }
    Status RemoveAndClose(Handle& file) override { return host::RemoveAndCloseFile(file); }
    Status Close(Handle& file) override { return host::CloseFileHandle(file); }
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override
    {
        return host::CopyToNewFile(source, target);
    }
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        return host::MoveFileTo(source, target, replace);
    }
    Status Remove(const wchar_t* path) override { return host::RemoveFile(path); }
    Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) override
    {
        return host::RemoveFileHolding(path, bytes);
    }
    bool HoldFolder(const wchar_t* path, Folder& folder) override { return folder.Hold(path); }
    Status OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file) override
    {
        return host::OpenFileToRemove(folder, path, file);
    }
    Status RemoveOpen(Handle& file, const wchar_t*, std::uint64_t size) override
    {
        return host::RemoveHeldFile(file, size);
    }

    Status TakeLock(const wchar_t* path, Lock& lock) override { return lock.TryTake(path); }
    void Pause(unsigned milliseconds) override { host::PauseMilliseconds(milliseconds); }
};

} // namespace

bool FileLayer::Exists(const wchar_t* path)
{
    bool readOnly = false;
    return ReadAttributes(path, &readOnly) != Status::NotFound;
}

FileLayer& Files()
{
    static HostFiles files;
    return files;
}

FileLayer::Status LayerFile::CreateNew(const wchar_t* path)
{
    return layer_.CreateNew(path, file_);
}

FileLayer::Status LayerFile::OpenToRead(const wchar_t* path)
{
    return layer_.OpenToRead(path, file_);
}

FileLayer::Status LayerFile::Write(const void* data, std::uint32_t size)
{
    return layer_.Write(file_, data, size);
}

FileLayer::Status LayerFile::Read(void* buffer, std::uint32_t count, std::uint32_t* got)
{
    return layer_.Read(file_, buffer, count, got);
}

FileLayer::Status LayerFile::SizeOf(std::uint64_t* size)
{
    return layer_.SizeOf(file_, size);
}

FileLayer::Status LayerFile::FlushToReadBack()
{
    return layer_.FlushToReadBack(file_);
}

FileLayer::Status LayerFile::RemoveAndClose()
{
    return layer_.RemoveAndClose(file_);
}

FileLayer::Status LayerFile::Close()
{
    return layer_.Close(file_);
}
