#pragma once
#include "patch/InstallInfo.h"
#include "tests/common/GameInfo.h"
#include "tests/common/Installation.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UninstallRegistry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A folder of exactly `length` characters below base, created with all its parents.
std::wstring MakeFolderOfLength(const std::wstring& base, std::size_t length);

// The bytes of a payload as the program embeds them.
Bytes PayloadBytes(std::uint16_t id);

// Another process that holds a file open with no sharing, as the running game holds its
// archives, until the object goes: a hold that ended by a clock could end before a slow
// machine's test is done with it.
class FileHolder {
public:
    explicit FileHolder(const std::wstring& path);
    ~FileHolder();
    FileHolder(const FileHolder&) = delete;
    FileHolder& operator=(const FileHolder&) = delete;

    bool Holding() const { return holding_; }

private:
    void* process_ = nullptr;
    bool holding_ = false;
};
