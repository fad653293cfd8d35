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

// An installed game of the shared model (tests/common/Installation.h) with what the
// engine's tests ask of it: the three archives of an unpatched edition, its InstallInfo, and
// checks on what became of its files.
class GameFiles {
public:
    GameFiles(const std::wstring& installDir, Edition edition);

    const std::wstring& InstallDir() const { return game_.Dir(); }
    InstallInfo Info(const std::wstring& saveDir) const { return InstallInfoOf(InstallDir(), saveDir, edition_); }
    InstallInfo Info() const { return Info(InstallDir()); }

    // The model's sample saves and the files beside them, written into saveDir.
    static void WriteSaves(const std::wstring& saveDir) { WriteSampleSaves(saveDir); }

    // Every archive holds its old bytes, and no staged file or copy is left.
    void ExpectArchivesUnchanged() const;
    // Every archive holds its old bytes, or every archive holds its payload.
    enum class Archives { Old, New, Mixed };
    Archives ArchivesNow() const;
    // The same, and every file WriteSaves wrote is still there.
    void ExpectNothingLost(const std::wstring& saveDir) const;
    void ExpectNothingLost() const { ExpectNothingLost(InstallDir()); }

    std::wstring File(const wchar_t* name) const { return game_.File(name); }

private:
    GameFolder game_;
    Edition edition_;
};

// Every file of the folder with its bytes.
using Snapshot = std::map<std::wstring, Bytes>;
Snapshot FolderSnapshot(const std::wstring& folder);

// No file of the patch's own ("*.qv*": staged files, copies, the journal, the write
// probe) in the folder.
void ExpectNoPatchFiles(const std::wstring& folder);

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
