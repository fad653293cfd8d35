#pragma once
#include "host/HostFileStatus.h"
#include "host/HostFinalPath.h"
#include "host/HostHandle.h"

#include <cstddef>

namespace host {

// The full path Windows makes of `name`, as CreateFileW would open it: a relative name in
// the current folder, "/" as "\", "." and ".." resolved. False when it does not fit.
bool FullPathOf(const wchar_t* name, wchar_t* path, std::size_t capacity);

enum class FolderMatch {
    Other,       // the file's folder is another, or one of the two is not there
    Same,        // the file would lie in `folder` itself
    CannotTell,  // a folder is there but could not be read
};
// Whether the file `path` (a full path, as FullPathOf gives) would lie in `folder` itself,
// by whatever name each is reached: a short 8.3 name, another case, a link on the way.
// Told by the folders' volume and index, which no spelling changes.
FolderMatch FolderOfFile(const wchar_t* path, const wchar_t* folder);

// A log file open for appending, written line by line as the run goes, so that a run
// that ends abruptly leaves every line before. Closed at the end of the object.
class LogFile {
public:
    // A new file; Exists when anything of that name is there, which is never touched.
    FileStatus CreateNew(const wchar_t* path);
    // The file's end, or a new file when there is none. Link when the name is a link
    // or where the system cannot tell: a log is never written through one. Other for a
    // pipe or a device, which is never read: a read could wait for ever. Exists when
    // the file does not begin with `header`, after a UTF-8 byte-order mark or without
    // one: only a log of this program's is added to.
    FileStatus OpenToAppend(const wchar_t* name, const char* header, std::size_t headerSize);

    bool Append(const void* bytes, std::size_t size);
    // The file was made by this object, and is empty.
    bool IsNew() const { return new_; }

private:
    FileHandle file_;
    bool new_ = false;
};

} // namespace host
