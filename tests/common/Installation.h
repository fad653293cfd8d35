// The one model of an installed game that every test area builds on: the game folder
// with its three archives, the save folder with its save files, and the uninstall entry.
#pragma once
#include "tests/common/TestFiles.h"
#include "tests/common/UninstallRegistry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The sizes of "Arc04.dat" by which detection tells the editions apart.
inline constexpr unsigned kNormalSize = 2017333;
inline constexpr unsigned kBonusSize = 2017084;
inline constexpr unsigned kNormalPatchedSize = 2025242;
inline constexpr unsigned kBonusPatchedSize = 2025515;

// "Arc00.dat" and "Arc01.dat" before the patch: sizes no payload has, so that a
// replaced archive shows.
inline constexpr unsigned kOldArc00Size = 1000;
inline constexpr unsigned kOldArc01Size = 6000;

// The edition code's "Arc04.dat" size (EditionNormal 1 ... EditionBonusPatched 4).
unsigned Arc04SizeOf(std::int32_t edition);

// The numbered saves of a sample installation, which the patch removes on request, and
// files beside them whose names come close but that it must keep.
const std::vector<std::wstring>& SampleSaveNames();
const std::vector<std::wstring>& KeptFileNames();
// All 200 numbered saves: save00.dat, Qsave00.dat, ... save99.dat, Qsave99.dat.
std::vector<std::wstring> AllSaveNames();

// Writes each named file into folder, with contents that differ from file to file.
void WriteSaveFiles(const std::wstring& folder, const std::vector<std::wstring>& names);
// The sample saves and the kept files.
void WriteSampleSaves(const std::wstring& folder);

// The three archives of a game folder, written with bytes of their own and remembered,
// so that a test can tell whether any of them changed.
class GameFolder {
public:
    // Creates dir with all its parents.
    GameFolder(const std::wstring& dir, unsigned arc04Size);

    const std::wstring& Dir() const { return dir_; }
    std::wstring File(const std::wstring& name) const { return Join(dir_, name); }
    long long ArchiveSize(const wchar_t* name) const { return FileSize(File(name)); }

    // The archives as written: name and bytes, in the order the patch replaces them.
    const std::vector<std::pair<std::wstring, Bytes>>& Archives() const { return archives_; }

private:
    std::wstring dir_;
    std::vector<std::pair<std::wstring, Bytes>> archives_;
};

// A sample installation: a game folder named "Quorvint" below parent, the sample saves
// in saveDir (by default beside the archives), and the registry entry. The folders and
// the entry go with the object.
class SampleInstallation {
public:
    SampleInstallation(const std::wstring& parent, unsigned arc04Size, const std::wstring& saveDir = L"");
    ~SampleInstallation();
    SampleInstallation(const SampleInstallation&) = delete;
    SampleInstallation& operator=(const SampleInstallation&) = delete;

    const GameFolder& Game() const { return game_; }
    const std::wstring& Dir() const { return game_.Dir(); }
    const std::wstring& SaveDir() const { return saveDir_; }
    long long ArchiveSize(const wchar_t* name) const { return game_.ArchiveSize(name); }

private:
    GameFolder game_;
    std::wstring saveDir_;
};

// Installations of the normal edition on mounts that tests/with-mounts.sh prepares, named
// by Windows paths in these environment variables: a read-only folder, and a Wine drive
// too small for the new archives.
inline constexpr const wchar_t* kReadOnlyInstall = L"QUORVINT_TEST_READONLY_DIR";
inline constexpr const wchar_t* kSmallDiskInstall = L"QUORVINT_TEST_SMALL_DIR";
// The folder the variable names; empty when the test runs without the mount.
std::wstring MountedFolder(const wchar_t* variable);

// The sample files without the entry, for the demo's player: archives and saves in dir.
void WriteSampleInstallation(const std::wstring& dir, unsigned arc04Size);
