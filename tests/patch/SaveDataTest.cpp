// Save removal by one listing of the save folder: which entries go, which stay, and
// that names not in the folder cost no removal at all.
#include "patch/SaveData.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

VLib3::VPath SaveFolder(const std::wstring& path)
{
    return VLib3::VPath(path.c_str());
}

// The real files, with every removal asked for, whether it went through or not.
class AskedRemovals : public ForwardingFiles {
public:
    Status Remove(const wchar_t* path) override
    {
        asked.push_back(path);
        return ForwardingFiles::Remove(path);
    }
    std::vector<std::wstring> asked;
};

class SaveDataTest : public testing::Test {
protected:
    TempFolder temp;
};

// Windows finds a file by its name without regard to case, so the numbered saves are
// found so too; names that only look alike are the player's.
TEST_F(SaveDataTest, MatchesNamesAsWindowsComparesThem)
{
    const std::vector<std::wstring> removed = {L"SAVE07.DAT", L"qSaVe42.Dat", L"Save99.dat", L"QSAVE00.dat"};
    const std::vector<std::wstring> kept = {
        L"ｓave05.dat",   // full-width letter
        L"save0５.dat",   // full-width digit
        L"save05.dat.bak", L"xsave05.dat", L"Qsave5.dat", L"QQsave05.dat", L"save05.da", L"save-5.dat",
        L"sav05.dat",  L"save05xdat", L"Psave05.dat"};
    WriteSaveFiles(temp.Path(), removed);
    WriteSaveFiles(temp.Path(), kept);
    DeleteSaveData(SaveFolder(temp.Path()));
    for (const std::wstring& name : removed)
        EXPECT_FALSE(FileExists(temp.File(name))) << testing::PrintToString(name);
    for (const std::wstring& name : kept)
        EXPECT_TRUE(FileExists(temp.File(name))) << testing::PrintToString(name);
}

// A folder with a save's name is never asked to go, and a save the running game holds
// stays without a word; the other saves still go.
TEST_F(SaveDataTest, SkipsFoldersAndHeldFiles)
{
    const std::wstring folder = temp.Folder(L"save01.dat");
    WriteFileBytes(Join(folder, L"inside.txt"), Bytes(4));
    WriteSaveFiles(temp.Path(), {L"Qsave03.dat", L"save04.dat"});
    HANDLE held = CreateFileW(temp.File(L"Qsave03.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AskedRemovals files;
    EXPECT_NO_THROW(DeleteSaveData(SaveFolder(temp.Path()), files));
    CloseHandle(held);
    EXPECT_EQ(files.asked, (std::vector<std::wstring>{temp.File(L"Qsave03.dat"), temp.File(L"save04.dat")}));
    EXPECT_TRUE(FileExists(Join(folder, L"inside.txt")));
    EXPECT_TRUE(FileExists(temp.File(L"Qsave03.dat")));
    EXPECT_FALSE(FileExists(temp.File(L"save04.dat")));
}

// One removal per save present, by the name the folder gives it, in the order save00,
// Qsave00, save01 ...; none asked for the names that are not there.
TEST_F(SaveDataTest, RemovesOnlyWhatTheFolderHolds)
{
    WriteSampleSaves(temp.Path());
    WriteSaveFiles(temp.Path(), {L"SAVE50.DAT"});
    AskedRemovals files;
    DeleteSaveData(SaveFolder(temp.Path()), files);
    std::vector<std::wstring> expected;
    for (const wchar_t* name : {L"save00.dat", L"Qsave00.dat", L"save07.dat", L"save42.dat", L"Qsave42.dat",
                                L"SAVE50.DAT", L"save99.dat", L"Qsave99.dat"})
        expected.push_back(temp.File(name));
    EXPECT_EQ(files.asked, expected);
    for (const std::wstring& name : SampleSaveNames())
        EXPECT_FALSE(FileExists(temp.File(name))) << testing::PrintToString(name);
    for (const std::wstring& name : KeptFileNames())
        EXPECT_TRUE(FileExists(temp.File(name))) << testing::PrintToString(name);
}

// A save that is not a plain file of its own is never asked to go: a link (seen on
// Windows by its attributes, which Wine cannot show, so the layer says it here) or a name
// whose kind cannot be told (under Wine a link whose target lies at a long path). The layer
// would remove them, as a layer that follows links does.
TEST_F(SaveDataTest, SkipsSavesThatAreNoPlainFiles)
{
    class KindsGiven : public AskedRemovals {
    public:
        host::NameKind KindOf(const wchar_t* path) override
        {
            if (IsFile(path, L"save07.dat"))
                return host::NameKind::Link;
            if (IsFile(path, L"Qsave42.dat"))
                return host::NameKind::CannotTell;
            return AskedRemovals::KindOf(path);
        }
    };
    WriteSaveFiles(temp.Path(), {L"save00.dat", L"save07.dat", L"Qsave42.dat"});
    KindsGiven files;
    DeleteSaveData(SaveFolder(temp.Path()), files);
    EXPECT_EQ(files.asked, std::vector<std::wstring>{temp.File(L"save00.dat")});
    EXPECT_TRUE(FileExists(temp.File(L"save07.dat")));
    EXPECT_TRUE(FileExists(temp.File(L"Qsave42.dat")));
}

TEST_F(SaveDataTest, MissingOrEmptySaveFolderRemovesNothing)
{
    for (const std::wstring& saveDir : {temp.File(L"NoSuchFolder"), temp.Folder(L"Empty")}) {
        AskedRemovals files;
        EXPECT_NO_THROW(DeleteSaveData(SaveFolder(saveDir), files));
        EXPECT_TRUE(files.asked.empty()) << testing::PrintToString(saveDir);
    }
}

} // namespace
