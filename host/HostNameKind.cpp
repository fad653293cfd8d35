#include "host/HostNameKind.h"

#include <windows.h>

#include <utility>

namespace host {

NameKind KindFromFacts(const HandleFacts& facts)
{
    if (!facts.attributesRead)
        return NameKind::CannotTell;
    // A symbolic link or a junction; other reparse points (a cloud file's placeholder,
    // a deduplicated file) are the file itself.
    if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(facts.reparseTag))
        return NameKind::Link;
    switch (facts.place) {
    case NamePlace::Elsewhere:
        return NameKind::Link;
    case NamePlace::CannotTell:
        return NameKind::CannotTell;
    case NamePlace::Named:
        break;
    }
    return (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NameKind::Folder : NameKind::File;
}

std::uint32_t FlagsToOpenAName(std::uint32_t flags)
{
    return FILE_FLAG_OPEN_REPARSE_POINT | flags;
}

FileHandle OpenName(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t flags)
{
    return OwnOpened(CreateFileW(path, access, share, nullptr, OPEN_EXISTING, FlagsToOpenAName(flags), nullptr));
}

namespace {

// Opened with FILE_FLAG_OPEN_REPARSE_POINT, a link on Windows is the link itself, and
// says so. Wine follows it all the same; there only the file's real place tells it from
// the name's: against `folder`'s, read once, where the name is in it.
NameKind KindOfOpenIn(const HeldFolder* folder, void* file, const wchar_t* path)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    HandleFacts facts;
    facts.attributesRead = GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) != FALSE;
    facts.attributes = tag.FileAttributes;
    facts.reparseTag = tag.ReparseTag;
    if (facts.attributesRead)
        facts.place = folder ? folder->PlaceOf(file, path) : PlaceOf(file, path);
    return KindFromFacts(facts);
}

FileStatus OpenPlainFileIn(const HeldFolder* folder, const wchar_t* path, std::uint32_t access, std::uint32_t share,
                           std::uint32_t flags, FileHandle& file)
{
    FileHandle opened = OpenName(path, access, share, flags);
    if (!opened)
        return LastFileStatus();
    const NameKind kind = KindOfOpenIn(folder, opened.Get(), path);
    if (kind != NameKind::File)
        return NotAPlainFile(kind);
    file = std::move(opened);
    return FileStatus::Ok;
}

} // namespace

NameKind KindOfOpen(void* file, const wchar_t* path)
{
    return KindOfOpenIn(nullptr, file, path);
}

NameKind KindOf(const wchar_t* path)
{
    const FileHandle file = OpenName(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     FILE_FLAG_BACKUP_SEMANTICS);
    if (!file)
        return LastFileStatus() == FileStatus::NotFound ? NameKind::None : NameKind::CannotTell;
    return KindOfOpen(file.Get(), path);
}

FileStatus NotAPlainFile(NameKind kind)
{
    SetLastError(kind == NameKind::CannotTell ? ERROR_CANT_ACCESS_FILE
                 : kind == NameKind::Folder   ? ERROR_DIRECTORY
                                              : ERROR_CANT_RESOLVE_FILENAME);
    return FileStatus::Link;
}

NameKind KindOfNotAPlainFile(std::uint32_t lastError)
{
    return lastError == ERROR_CANT_ACCESS_FILE ? NameKind::CannotTell
           : lastError == ERROR_DIRECTORY      ? NameKind::Folder
                                               : NameKind::Link;
}

FileStatus OpenPlainFile(const wchar_t* path, std::uint32_t access, std::uint32_t share, std::uint32_t flags,
                         FileHandle& file)
{
    return OpenPlainFileIn(nullptr, path, access, share, flags, file);
}

FileStatus OpenPlainFile(const HeldFolder& folder, const wchar_t* path, std::uint32_t access, std::uint32_t share,
                         std::uint32_t flags, FileHandle& file)
{
    return OpenPlainFileIn(&folder, path, access, share, flags, file);
}

} // namespace host
