#include "patch/Detection.h"
#include "patch/Edition.h"
#include "patch/InstallLocation.h"
#include "patch/RecoveryObserve.h"
#include "tests/common/AppDataFolder.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/MemoryFiles.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr std::uint64_t k4GiB = 1ull << 32;

TEST(EditionFromArchiveSize, KnowsFourSizes)
{
    const struct {
        std::uint64_t size;
        std::int32_t edition;
    } cases[] = {
        {2017333, EditionNormal},        {2017084, EditionBonus},         {2025242, EditionNormalPatched},
        {2025515, EditionBonusPatched},  {2017332, EditionUnknown},       {2017334, EditionUnknown},
        {2017083, EditionUnknown},       {2017085, EditionUnknown},       {2025241, EditionUnknown},
        {2025243, EditionUnknown},       {2025514, EditionUnknown},       {2025516, EditionUnknown},
        {0, EditionUnknown},             {0xFFFFFFFFu, EditionUnknown},
        // An edition's size in the low 32 bits only: the whole size is none.
        {k4GiB + 2017333, EditionUnknown},  {k4GiB + 2017084, EditionUnknown},
        {k4GiB + 2025242, EditionUnknown},  {k4GiB + 2025515, EditionUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditionFromArchiveSize(c.size), c.edition) << c.size;
}

// An install folder named by the registry, as the game's installer leaves it.
class DetectionTest : public testing::Test {
protected:
    TempFolder temp;
    std::wstring installDir = temp.Folder(L"Quorvint");
};

TEST_F(DetectionTest, ArchiveSizeGivesTheEditionWithBothFolders)
{
    UninstallEntry entry(installDir);
    const struct {
        std::int64_t size;
        std::int32_t edition;
    } cases[] = {{2017333, EditionNormal}, {2017084, EditionBonus},  {2025242, EditionNormalPatched},
                 {2025515, EditionBonusPatched}, {2017334, EditionUnknown}, {0, EditionUnknown},
                 // 4 GiB past an edition's size, as a 32-bit measure would take it.
                 {k4GiB + 2017333, EditionUnknown}, {k4GiB + 2025242, EditionUnknown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::wstring archive = installDir + L"\\Arc04.dat";
        MakeFileOfSize(archive, c.size);
        const Detection detection = DetectGame();
        const InstallInfo& info = detection.info;
        EXPECT_EQ(info.edition, c.edition);
        EXPECT_EQ(detection.archiveSize, c.size);
        EXPECT_TRUE(detection.archiveIsPlainFile);
        EXPECT_EQ(std::wstring(info.installDir.Text()), installDir);
        EXPECT_EQ(std::wstring(info.saveDir.Text()), installDir);  // outside Program Files
        EXPECT_EQ(FileSize(archive), static_cast<std::int64_t>(c.size));
    }
}

TEST_F(DetectionTest, MissingArchiveMeansNotInstalled)
{
    UninstallEntry entry(installDir);
    InstallInfo info = DetectGame().info;
    EXPECT_TRUE(info.installDir.IsEmpty());
    EXPECT_TRUE(info.saveDir.IsEmpty());
    EXPECT_EQ(info.edition, EditionUnknown);
}

TEST_F(DetectionTest, TrailingSeparatorIsKept)
{
    UninstallEntry entry(installDir + L"\\");
    MakeFileOfSize(installDir + L"\\Arc04.dat", 2017084);
    InstallInfo info = DetectGame().info;
    EXPECT_EQ(info.edition, EditionBonus);
    EXPECT_EQ(std::wstring(info.installDir.Text()), installDir + L"\\");
}

// Also where the uninstall entry holds the short (8.3) form, as older installers write it:
// "C:\\PROGRA~2\\Quorvint" on Windows, whatever short name Wine makes.
TEST(Detection, InsideProgramFilesSavesGoToAppData)
{
    std::wstring installDir = L"C:\\Program Files (x86)\\Quorvint-test-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(installDir.c_str(), nullptr));
    MakeFileOfSize(installDir + L"\\Arc04.dat", 2017333);
    wchar_t shortForm[MAX_PATH] = {};
    const DWORD shortLength = GetShortPathNameW(installDir.c_str(), shortForm, MAX_PATH);
    ASSERT_TRUE(shortLength > 0 && shortLength < MAX_PATH);
    ASSERT_EQ(std::wstring(shortForm).find(L"Program Files"), std::wstring::npos) << "no short form to test";
    for (const std::wstring& location : {installDir, std::wstring(shortForm)}) {
        SCOPED_TRACE(testing::PrintToString(location));
        UninstallEntry entry(location);
        InstallInfo info = DetectGame().info;
        EXPECT_EQ(info.edition, EditionNormal);
        EXPECT_EQ(std::wstring(info.installDir.Text()), location);
        EXPECT_EQ(std::wstring(info.saveDir.Text()), GetAppDataSaveDir().Text());
    }
    std::filesystem::remove_all(installDir);
}

TEST_F(DetectionTest, FolderOf249CharactersIsTheLongestThatWorks)
{
    std::wstring longest = MakeFolderOfLength(installDir, 249);
    MakeFileOfSize(longest + L"\\Arc04.dat", 2017333);
    {
        UninstallEntry entry(longest);
        Detection detection = DetectGame();
        EXPECT_EQ(detection.status, DetectStatus::Ok);
        EXPECT_EQ(detection.info.edition, EditionNormal);
    }
    {
        UninstallEntry entry(longest + L"x");
        EXPECT_EQ(DetectGame().status, DetectStatus::InstallDirTooLong);
    }
}

TEST(DetectInstallation, OverlongFoldersAreAnOutcome)
{
    const std::wstring folders[] = {
        L"C:\\" + std::wstring(247, L'q'),  // 250: no room for "\Arc04.dat"
        L"C:\\" + std::wstring(257, L'q'),  // 260: not even a path
    };
    for (const std::wstring& folder : folders) {
        UninstallEntry entry(folder);
        Detection detection = DetectGame();
        EXPECT_EQ(detection.status, DetectStatus::InstallDirTooLong) << folder.size();
        EXPECT_TRUE(detection.info.installDir.IsEmpty());
        EXPECT_TRUE(detection.info.saveDir.IsEmpty());
        EXPECT_EQ(detection.info.edition, EditionUnknown);
    }
}

// The install folder inside Program Files keeps its saves in the application-data
// folder; when that folder is too long to take "\Quorvint！", it is the one to blame.
TEST(DetectInstallation, AnOverlongApplicationDataFolderIsToldApart)
{
    TempFolder temp;
    const std::wstring installDir = L"C:\\Program Files (x86)\\Quorvint-test-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(installDir.c_str(), nullptr));
    MakeFileOfSize(installDir + L"\\Arc04.dat", 2017333);
    UninstallEntry entry(installDir);
    const struct {
        std::size_t appDataLength;
        DetectStatus status;
    } cases[] = {{249, DetectStatus::Ok}, {250, DetectStatus::SaveDirTooLong}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appDataLength);
        const std::wstring appData = PathOfLength(temp.Path(), c.appDataLength);
        AppDataFolderOverride appDataFolder(appData);
        const Detection detection = DetectGame();
        EXPECT_EQ(detection.status, c.status);
        if (c.status == DetectStatus::Ok) {
            EXPECT_EQ(std::wstring(detection.info.saveDir.Text()), appData + L"\\Quorvint！");
        } else {
            EXPECT_TRUE(detection.info.installDir.IsEmpty());
            EXPECT_TRUE(detection.info.saveDir.IsEmpty());
        }
    }
    std::filesystem::remove_all(installDir);
}

// The running game holds "Arc04.dat": that is not a missing game.
TEST_F(DetectionTest, AnArchiveThatCannotBeOpenedIsNotAMissingOne)
{
    UninstallEntry entry(installDir);
    const std::wstring archive = installDir + L"\\Arc04.dat";
    MakeFileOfSize(archive, 2017333);
    const struct {
        const char* name;
        DWORD access;
        DWORD share;
    } holds[] = {
        {"held with no sharing", GENERIC_READ | GENERIC_WRITE, 0},
        {"held for writing, shared for reading", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.name);
        HANDLE held = CreateFileW(archive.c_str(), h.access, h.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const Detection detection = DetectGame();
        const InstallInfo info = DetectGame().info;
        CloseHandle(held);
        EXPECT_EQ(detection.status, DetectStatus::ArchiveLocked);
        EXPECT_TRUE(detection.info.installDir.IsEmpty());
        EXPECT_TRUE(info.installDir.IsEmpty());
    }
    // Missing, in a folder that is there or in one that is gone: not installed.
    for (const std::wstring& gone : {archive, installDir}) {
        SCOPED_TRACE(testing::PrintToString(gone));
        std::filesystem::remove_all(gone);
        const Detection detection = DetectGame();
        EXPECT_EQ(detection.status, DetectStatus::Ok);
        EXPECT_TRUE(detection.info.installDir.IsEmpty());
    }
}

// What the recovery calls an archive of no edition, detection does too: a link (whatever
// it points to), a folder, a name whose kind cannot be told. None is opened.
class ArchiveOfKind : public ForwardingFiles {
public:
    explicit ArchiveOfKind(host::NameKind kind) : kind_(kind) {}
    host::NameKind KindOf(const wchar_t* path) override
    {
        return IsFile(path, L"Arc04.dat") ? kind_ : ForwardingFiles::KindOf(path);
    }
    Status OpenToRead(const wchar_t* path, Handle& file) override
    {
        opened_ = opened_ || IsFile(path, L"Arc04.dat");
        return ForwardingFiles::OpenToRead(path, file);
    }
    bool Opened() const { return opened_; }

private:
    host::NameKind kind_;
    bool opened_ = false;
};

TEST_F(DetectionTest, AnArchiveThatIsNoPlainFileIsOfNoEdition)
{
    UninstallEntry entry(installDir);
    MakeFileOfSize(installDir + L"\\Arc04.dat", 2017333);
    for (host::NameKind kind : {host::NameKind::Link, host::NameKind::Folder, host::NameKind::CannotTell}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ArchiveOfKind files(kind);
        const Detection detection = DetectInstallation(LocateGame(), files);
        EXPECT_EQ(detection.status, DetectStatus::Ok);
        EXPECT_EQ(std::wstring(detection.info.installDir.Text()), installDir);
        EXPECT_EQ(detection.info.edition, EditionUnknown);
        EXPECT_FALSE(detection.archiveIsPlainFile);
        EXPECT_FALSE(files.Opened());
    }
    // A real folder of that name, as Wine shows it.
    DeleteFileW((installDir + L"\\Arc04.dat").c_str());
    ASSERT_TRUE(CreateDirectoryW((installDir + L"\\Arc04.dat").c_str(), nullptr));
    const Detection detection = DetectGame();
    EXPECT_EQ(detection.status, DetectStatus::Ok);
    EXPECT_EQ(detection.info.edition, EditionUnknown);
}

// The recovery's observer measures "Arc04.dat" as detection does: the edition of an old
// size is the same for both, and a size past 4 GiB is none for either.
TEST_F(DetectionTest, TheRecoveryTakesTheEditionAsDetectionDoes)
{
    UninstallEntry entry(installDir);
    const VLib3::VPath dir(installDir.c_str());
    const struct {
        std::uint64_t size;
        Edition edition;
    } cases[] = {{2017333, EditionNormal},         {2017084, EditionBonus},
                 {k4GiB + 2017333, EditionUnknown}, {k4GiB + 2017084, EditionUnknown},
                 {2017334, EditionUnknown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        MakeFileOfSize(installDir + L"\\Arc04.dat", c.size);
        EXPECT_EQ(DetectGame().info.edition, c.edition);
        EXPECT_EQ(ObserveRecovery(Files(), PatchPathsIn(dir), dir, FindPayload).edition, c.edition);
    }
}

// "Arc04.dat" replaced by the player between the measure and the read: what the recovery
// read is not what gave the edition, so the file is of none.
class ReplacedAfterTheMeasure : public MemoryFiles {
public:
    using MemoryFiles::MemoryFiles;
    Status SizeOf(Handle& file, std::uint64_t* size) override
    {
        const Status status = MemoryFiles::SizeOf(file, size);
        Put(L"Arc04.dat", std::make_shared<const Bytes>(Bytes(2017000, 0)));
        return status;
    }
};

TEST(ObserveRecovery, AnArchiveReplacedAfterTheMeasureIsOfNoEdition)
{
    const std::wstring folder = L"C:\\Games\\Quorvint";
    ReplacedAfterTheMeasure files(folder);
    files.Put(L"Arc04.dat", std::make_shared<const Bytes>(Bytes(2017333, 0)));
    const VLib3::VPath dir(folder.c_str());
    EXPECT_EQ(ObserveRecovery(files, PatchPathsIn(dir), dir, FindPayload).edition, EditionUnknown);
}

TEST_F(DetectionTest, WriteProbeLeavesNothingBehind)
{
    EXPECT_TRUE(ProbeWriteAccess(VLib3::VPath(installDir.c_str())) == WriteProbe::Writable);
    EXPECT_TRUE(ListFolder(installDir).empty());
    EXPECT_FALSE(ProbeWriteAccess(VLib3::VPath((installDir + L"\\missing").c_str())) == WriteProbe::Writable);
}

// Every folder whose archives' paths fit can be probed: a temporary name of Windows'
// making is longer than "Arc00.dat" and fails, or runs past its buffer, from 247
// characters on.
TEST_F(DetectionTest, WriteProbeAtTheLongestFolders)
{
    for (std::size_t length : {246, 247, 248, 249}) {
        std::wstring folder = MakeFolderOfLength(installDir, length);
        EXPECT_TRUE(ProbeWriteAccess(VLib3::VPath(folder.c_str())) == WriteProbe::Writable) << length;
        EXPECT_TRUE(ListFolder(folder).empty()) << length;
    }
}

// The probe's own names taken by files of the player's: they stay as they are.
TEST_F(DetectionTest, WriteProbePassesOverFilesOfItsNames)
{
    WriteFileBytes(installDir + L"\\Probe0.qv", PatternBytes(10, 1));
    WriteFileBytes(installDir + L"\\Probe1.qv", PatternBytes(10, 2));
    EXPECT_TRUE(ProbeWriteAccess(VLib3::VPath(installDir.c_str())) == WriteProbe::Writable);
    EXPECT_EQ(ListFolder(installDir).size(), 2u);
    EXPECT_TRUE(ReadFileBytes(installDir + L"\\Probe0.qv") == PatternBytes(10, 1));
    EXPECT_TRUE(ReadFileBytes(installDir + L"\\Probe1.qv") == PatternBytes(10, 2));
}

// Every name taken, as power cuts during probes could leave them: said so, not taken
// for a folder without write access, and the files stay.
TEST_F(DetectionTest, ProbeWithEveryNameTakenSaysSo)
{
    for (int n = 0; n < 10; ++n)
        WriteFileBytes(installDir + L"\\Probe" + std::to_wstring(n) + L".qv", {});
    EXPECT_EQ(ProbeWriteAccess(VLib3::VPath(installDir.c_str())), WriteProbe::NamesTaken);
    EXPECT_EQ(ListFolder(installDir).size(), 10u);
}

} // namespace
