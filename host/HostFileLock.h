#pragma once
#include "host/HostFileStatus.h"
#include "host/HostHandle.h"

namespace host {

// A lock that is a file in the folder it guards: only those who may write there can
// hold it. The file is created new, shared with nobody, and removed when it is closed,
// also when its process ends however it ends. Given up at the end of the object.
class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Ok when held now; InUse when another process holds it; Exists when something of
    // that name is there that is no lock (a file with bytes, a folder, a link); never
    // waits. An empty file of that name that nobody holds, left by a power cut, is
    // taken over.
    FileStatus TryTake(const wchar_t* path);

private:
    FileHandle file_;
};

} // namespace host
