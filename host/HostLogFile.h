#pragma once
#include "host/HostFileStatus.h"
#include "host/HostHandle.h"

#include <cstddef>

namespace host {

// A log file open for appending, written line by line as the run goes, so that a run
// that ends abruptly leaves every line before. Closed at the end of the object.
class LogFile {
public:
    // A new file; Exists when anything of that name is there, which is never touched.
    FileStatus CreateNew(const wchar_t* path);
    // The file's end, or a new file when there is none. Link when the name is a link
    // or where the system cannot tell: a log is never written through one. Exists when
    // the file does not begin with `header`: only a log of this program's is added to.
    FileStatus OpenToAppend(const wchar_t* name, const char* header, std::size_t headerSize);

    bool Append(const void* bytes, std::size_t size);

private:
    FileHandle file_;
};

} // namespace host
