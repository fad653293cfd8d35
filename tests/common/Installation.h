// The one model of an installed game that every test area builds on: the game folder
// with its three archives, the save folder with its save files, and the uninstall entry.
#pragma once
#include "patch/InstallInfo.h"
#include "tests/common/TestFiles.h"
#include "tests/common/UninstallRegistry.h"

#include <cstdint>
#include <map>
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

// The archives a test game is made with: those of an edition, or an "Arc04.dat" of the
// given size, which tells its edition or none.
struct GameEdition {
    GameEdition(Edition edition) : edition(edition), arc04Size(Arc04SizeOf(edition)) {}
    static GameEdition OfArc04Size(unsigned size);

    Edition edition;
    unsigned arc04Size;
};

// What a test game has besides its archives.
struct GameExtras {
    bool saves = false;           // the sample saves and the files kept beside them
    std::wstring saveDir;         // where the saves go, when not beside the archives
    bool uninstallEntry = false;  // the registry entry that names the game folder
};
inline const GameExtras kWithSaves{true, L"", false};
// A game as the player has it installed: saves beside the archives, and the entry.
inline const GameExtras kInstalled{true, L"", true};

// A game folder with the three archives of an edition, written with bytes of their own
// and remembered, optional saves and an optional uninstall entry; with the
// checks the tests make on what became of them. The entry, and the folders it made,
// go with the object.
class TestGame {
public:
    TestGame(const std::wstring& dir, GameEdition edition, const GameExtras& extras = {});
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    const std::wstring& Dir() const { return dir_; }
    // The folder of the saves: the game folder when they are not elsewhere.
    const std::wstring& SaveDir() const { return saveDir_; }
    std::wstring File(const std::wstring& name) const { return Join(dir_, name); }
    long long ArchiveSize(const wchar_t* name) const { return FileSize(File(name)); }

    InstallInfo Info(const std::wstring& saveDir) const;
    InstallInfo Info() const { return Info(saveDir_); }

    // The archives (and saves) written anew, as made; other files stay.
    void WriteAgain() const;

    // Every archive holds its old bytes, or every archive holds its payload.
    enum class Archives { Old, New, Mixed };
    Archives ArchivesNow() const;
    // Every archive holds its old bytes, and no staged file or copy is left.
    void ExpectArchivesUnchanged() const;
    // The same, and every sample save and kept file is still in saveDir.
    void ExpectNothingLost(const std::wstring& saveDir) const;
    void ExpectNothingLost() const { ExpectNothingLost(saveDir_); }

private:
    std::wstring dir_;
    Edition edition_;
    GameExtras extras_;
    std::wstring saveDir_;
    bool madeDir_;
    bool madeSaveDir_;
    // The archives as written: name and bytes, in the order the patch replaces them.
    std::vector<std::pair<std::wstring, Bytes>> archives_;
};

// Every file of the folder with its bytes.
using Snapshot = std::map<std::wstring, Bytes>;
Snapshot FolderSnapshot(const std::wstring& folder);

// No file of the patch's own ("*.qv*": staged files, copies, the journal, the write
// probe) in the folder.
void ExpectNoPatchFiles(const std::wstring& folder);

// Installations of the normal edition on mounts that tests/with-mounts.sh prepares, named
// by Windows paths in these environment variables: a read-only folder, a Wine drive
// too small for the new archives, and one with room for them but not for the copies of
// the old ones too (its Arc00.dat 2 MiB).
inline constexpr const wchar_t* kReadOnlyInstall = L"QUORVINT_TEST_READONLY_DIR";
inline constexpr const wchar_t* kSmallDiskInstall = L"QUORVINT_TEST_SMALL_DIR";
inline constexpr const wchar_t* kNoRoomForCopiesInstall = L"QUORVINT_TEST_NO_ROOM_FOR_COPIES_DIR";
// The folder the variable names; empty when the test runs without the mount.
std::wstring MountedFolder(const wchar_t* variable);

// The sample files without the entry, for the demo's player: archives and saves in dir,
// left there.
void WriteSampleInstallation(const std::wstring& dir, Edition edition);
