#pragma once

// What a file operation came to, in the words the engine decides by.
namespace host {

// Sorted by what the player can do about it.
enum class FileStatus {
    Ok,
    NotFound,  // no such file or folder
    Exists,    // a file of that name is already there
    InUse,     // sharing or lock violation: another program holds the file
    Denied,    // access denied or write-protected medium
    DiskFull,
    Link,      // a symbolic link or junction where a file was expected: never followed
    Other,
};

// The status of the calling thread's last failed system call.
FileStatus LastFileStatus();

// Ok when the call succeeded, else as LastFileStatus.
FileStatus StatusOfCall(bool succeeded);

// A wait before a file another program holds is tried again.
void PauseMilliseconds(unsigned milliseconds);

} // namespace host
