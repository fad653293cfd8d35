#pragma once
#include <cstdint>
#include <cstdio>

// The C runtime's file calls, binary and with share modes.
namespace host {

enum class FileAccess {
    ReadDenyWrite,   // "rb": others may read, none may write
    WriteDenyAll,    // "wb": created or emptied; others may neither read nor write
};

// Null when the file cannot be opened (missing, denied, in use, bad name).
std::FILE* OpenFile(const char* name, FileAccess access);
std::FILE* OpenFile(const wchar_t* path, FileAccess access);

std::int32_t ReadFromFile(std::FILE* file, void* buffer, std::int32_t count);
std::int32_t WriteToFile(std::FILE* file, const void* buffer, std::int32_t count);
std::int32_t TellFile(std::FILE* file);
int SeekFile(std::FILE* file, std::int32_t offset, int origin);

// Flushes the runtime's buffer, pushes it to the disk and closes; the file is closed
// whatever the outcome. True only when all three steps succeeded.
bool CommitAndCloseFile(std::FILE* file);
void CloseFile(std::FILE* file);

} // namespace host
