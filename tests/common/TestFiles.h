#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A unique folder below the user's temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }
    // Creates the subfolder and returns its path.
    std::wstring Folder(const std::wstring& name) const;

private:
    std::wstring path_;
};

// Straight Win32 access, independent of the code under test. Failures raise
// std::runtime_error, which the test that called them reports.
Bytes ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const Bytes& bytes);
bool FileExists(const std::wstring& path);
// folder and name with one separator between them.
std::wstring Join(const std::wstring& folder, const std::wstring& name);
// Creates the folder with all its parents; raises when it is not there afterwards.
void MakeFolders(const std::wstring& path);
std::int64_t FileSize(const std::wstring& path);  // -1 when missing
// A file of `size` zeros that takes no room on the disk (sparse, where the file system
// can: Wine's files are Unix files, and a Unix file grown by its length is one), past
// 4 GiB too.
void MakeFileOfSize(const std::wstring& path, std::uint64_t size);
void RemoveTree(const std::wstring& folder);       // the folder and all it holds

// What a folder holds, without "." and "..", in the order Windows lists it.
struct FolderEntry {
    std::wstring name;
    bool isFolder;
};
std::vector<FolderEntry> ListFolder(const std::wstring& folder);

// Bytes that differ from file to file (seed) and from position to position.
Bytes PatternBytes(std::size_t size, unsigned seed);

// The Windows path of a Unix path (UTF-8), as Wine maps it: drive Z: is the root.
std::wstring WindowsPathOf(const std::string& unixPath);

// Makes `link` a symbolic link to `target`, which need not exist. Under Wine, which makes
// no links itself, a Unix symbolic link: what Wine and Proton show to the programs of a
// player whose files are links. On Windows CreateSymbolicLinkW (Developer Mode or an
// administrator).
void MakeSymbolicLink(const std::wstring& link, const std::wstring& target);
// The folder by exactly this spelling, where one whose name differs only in case is there
// already: a disk that tells case apart, as Wine and Proton players' is. Under Wine made on
// the Unix side, as Wine would take the other for it; on Windows only in a case-sensitive
// folder.
void MakeFolderOfItsCase(const std::wstring& folder);
// A folder below `folder` whose path passes `length` characters, several folders deep, as
// a cloud-synced folder may be: its path with the "\\?\\" prefix, by which alone Windows
// reaches it. RemoveTree removes it with the folder around it.
std::wstring MakeDeepFolder(const std::wstring& folder, std::size_t length);
// Makes `path` a Unix named pipe (FIFO), which Wine shows as a pipe, as Windows shows a
// device: a read from it waits for a writer. False where that cannot be done (Windows).
bool MakeFifo(const std::wstring& path);
// Removes the link itself, never what it points to (Wine's DeleteFileW removes the latter).
void RemoveSymbolicLink(const std::wstring& link);
// Gives the file to another account. Under Wine the Unix user "nobody" (the tests run as
// root), which Wine reports as an owner that is neither the user nor the Administrators;
// false where that cannot be done.
bool GiveToAnotherAccount(const std::wstring& path);

// The message of the runtime error that `action` raises, or "(none)".
template <typename Action>
std::string ErrorOf(Action&& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(none)";
}
