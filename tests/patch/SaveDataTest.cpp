// Save removal by one listing of the save folder: which entries are found, which of those
// go and which stay, and that names not in the folder cost no removal at all.
#include "host/HostNameKind.h"
#include "patch/SaveData.h"
#include "tests/common/TestFileLayers.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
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
    Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) override
    {
        asked.push_back(path);
        return ForwardingFiles::RemoveIfHolds(path, bytes);
    }
    Status RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size) override
    {
        asked.push_back(path);
        return ForwardingFiles::RemoveOpen(file, path, size);
    }
    std::vector<std::wstring> asked;
};

// What a patch does to the saves: finds and holds them before it begins, removes them at
// its end.
void FindAndRemove(const VLib3::VPath& saveDir, FileLayer& files = Files())
{
    FoundSaves found;
    HeldSaves saves(found, files);
    saves.Find(saveDir);
    saves.Remove();
}

// The saves as a journal lists them after a crash: found, and their handles gone.
FoundSaves FoundThenLetGo(const VLib3::VPath& saveDir)
{
    FoundSaves found;
    HeldSaves(found).Find(saveDir);
    return found;
}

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
    FindAndRemove(SaveFolder(temp.Path()));
    for (const std::wstring& name : removed)
        EXPECT_FALSE(FileExists(temp.File(name))) << testing::PrintToString(name);
    for (const std::wstring& name : kept)
        EXPECT_TRUE(FileExists(temp.File(name))) << testing::PrintToString(name);
}

// A folder with a save's name is never asked to go, and a save another program holds when
// the patch begins is not even found, so it stays without a word: one shared with nobody,
// and one held for writing however it is shared. The other saves still go.
TEST_F(SaveDataTest, SkipsFoldersAndHeldFiles)
{
    const std::wstring folder = temp.Folder(L"save01.dat");
    WriteFileBytes(Join(folder, L"inside.txt"), Bytes(4));
    WriteSaveFiles(temp.Path(), {L"save02.dat", L"Qsave03.dat", L"save04.dat"});
    HANDLE sharedWithNobody =
        CreateFileW(temp.File(L"save02.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(sharedWithNobody, INVALID_HANDLE_VALUE);
    HANDLE writing = CreateFileW(temp.File(L"Qsave03.dat").c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    AskedRemovals files;
    FoundSaves found;
    {
        HeldSaves saves(found, files);
        EXPECT_NO_THROW(saves.Find(SaveFolder(temp.Path())));
        EXPECT_EQ(found.Count(), 1);
        EXPECT_NO_THROW(saves.Remove());
    }
    CloseHandle(sharedWithNobody);
    CloseHandle(writing);
    EXPECT_EQ(files.asked, (std::vector<std::wstring>{temp.File(L"save04.dat")}));
    EXPECT_TRUE(FileExists(Join(folder, L"inside.txt")));
    EXPECT_TRUE(FileExists(temp.File(L"save02.dat")));
    EXPECT_TRUE(FileExists(temp.File(L"Qsave03.dat")));
    EXPECT_FALSE(FileExists(temp.File(L"save04.dat")));
}

// From the look at its bytes to its removal a save is held, so that nothing changes it
// meanwhile: a write, a removal or a rename is refused, a reader may read, and the save
// goes with the bytes it was found with. A save written after the look is not held, and
// stays. A held save that is never removed (the patch failed) is given up as it was.
TEST_F(SaveDataTest, NothingChangesAHeldSave)
{
    const Bytes was = PatternBytes(300, 5);
    const struct {
        const char* what;
        std::function<bool(const std::wstring& save, const std::wstring& folder)> tries;  // true: went through
        bool goes;
    } cases[] = {
        {"opened for writing, shared with all",
         [](const std::wstring& save, const std::wstring&) {
             HANDLE file = CreateFileW(save.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
             return file != INVALID_HANDLE_VALUE && CloseHandle(file);
         },
         true},
        {"written anew", [](const std::wstring& save, const std::wstring&) {
             HANDLE file = CreateFileW(save.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             return file != INVALID_HANDLE_VALUE && CloseHandle(file);
         },
         true},
        {"removed", [](const std::wstring& save, const std::wstring&) { return DeleteFileW(save.c_str()) != FALSE; },
         true},
        {"renamed away", [](const std::wstring& save, const std::wstring& folder) {
             return MoveFileExW(save.c_str(), Join(folder, L"moved.dat").c_str(), 0) != FALSE;
         },
         true},
        {"never removed", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder saves;
        const std::wstring save = saves.File(L"save05.dat");
        WriteFileBytes(save, was);
        FoundSaves found;
        {
            HeldSaves held(found);
            held.Find(SaveFolder(saves.Path()));
            ASSERT_EQ(found.Count(), 1);
            if (c.tries) {
                EXPECT_FALSE(c.tries(save, saves.Path()));
                EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
                HANDLE reader = CreateFileW(save.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
                EXPECT_NE(reader, INVALID_HANDLE_VALUE);
                CloseHandle(reader);
            }
            WriteFileBytes(saves.File(L"save06.dat"), was);
            if (c.goes)
                held.Remove();
        }
        EXPECT_EQ(FileExists(save), !c.goes);
        EXPECT_FALSE(FileExists(saves.File(L"moved.dat")));
        EXPECT_TRUE(FileExists(saves.File(L"save06.dat")));
        if (!c.goes) {
            EXPECT_TRUE(ReadFileBytes(save) == was);
            WriteFileBytes(save, Bytes(3));  // given up: the player may write it again
        }
    }
}

// Windows lets nobody write a held save; a program beyond its sharing (a Unix program
// beside Wine) still can. The layer here shares writing to stand for one: a save of
// another length then stays. A rewrite of the same length it cannot tell; Windows itself
// stops every writer (NothingChangesAHeldSave).
TEST_F(SaveDataTest, AHeldSaveOfAnotherLengthStays)
{
    class SharingWrites : public ForwardingFiles {
    public:
        Status OpenToRemove(const Folder&, const wchar_t* path, Handle& file) override
        {
            file = host::OpenName(path, DELETE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
            return file ? Status::Ok : Status::Other;
        }
    };
    const Bytes was = PatternBytes(300, 9);
    Bytes longer = was;
    longer.push_back(1);
    const struct {
        const char* what;
        Bytes now;
        bool goes;
    } cases[] = {
        {"unchanged", was, true},
        {"one byte longer", longer, false},
        {"cut short", Bytes(was.begin(), was.begin() + 299), false},
        {"emptied", Bytes(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder saves;
        const std::wstring save = saves.File(L"Qsave05.dat");
        WriteFileBytes(save, was);
        SharingWrites files;
        FoundSaves found;
        HeldSaves held(found, files);
        held.Find(SaveFolder(saves.Path()));
        ASSERT_EQ(found.Count(), 1);
        HANDLE writer = CreateFileW(save.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(writer, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(c.now.empty() ||
                    WriteFile(writer, c.now.data(), static_cast<DWORD>(c.now.size()), &written, nullptr));
        EXPECT_TRUE(SetEndOfFile(writer));
        CloseHandle(writer);
        held.Remove();
        EXPECT_EQ(FileExists(save), !c.goes);
        if (!c.goes) {
            EXPECT_TRUE(ReadFileBytes(save) == c.now);
        }
    }
}

// After a crash the journal's saves are removed without the handles that held them: only
// a save found before the patch began, still with the bytes it had then, goes; one the
// player wrote or changed since stays, whatever its size, and so does one that became a
// folder. Each case changes save05.dat between the look and the removal.
TEST_F(SaveDataTest, OnlySavesFoundWithTheBytesTheyHadGo)
{
    const Bytes was = PatternBytes(300, 5);
    Bytes sameSize = was;
    sameSize[150] ^= 0x01;
    Bytes longer = was;
    longer.push_back(0);
    const struct {
        const char* what;
        bool there;  // before the look
        int change;  // 0 none, 1 bytes written, 2 removed, 3 a folder in its place
        Bytes now;
        bool goes;
    } cases[] = {
        {"unchanged", true, 0, {}, true},
        {"other bytes of the same size", true, 1, sameSize, false},
        {"one byte longer", true, 1, longer, false},
        {"cut short", true, 1, Bytes(was.begin(), was.begin() + 299), false},
        {"emptied", true, 1, Bytes(), false},
        {"written after the look", false, 1, was, false},
        {"removed by the player", true, 2, {}, false},
        {"a folder in its place", true, 3, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder saves;
        const std::wstring save = saves.File(L"save05.dat");
        WriteFileBytes(saves.File(L"save06.dat"), was);
        if (c.there)
            WriteFileBytes(save, was);
        const FoundSaves found = FoundThenLetGo(SaveFolder(saves.Path()));
        EXPECT_EQ(found.Count(), c.there ? 2 : 1);
        if (c.change == 1)
            WriteFileBytes(save, c.now);
        if (c.change >= 2) {
            ASSERT_TRUE(DeleteFileW(save.c_str()));
        }
        if (c.change == 3) {
            ASSERT_TRUE(CreateDirectoryW(save.c_str(), nullptr));
        }
        RemoveFoundSaves(SaveFolder(saves.Path()), found);
        EXPECT_FALSE(FileExists(saves.File(L"save06.dat")));
        EXPECT_EQ(FileExists(save), !c.goes && c.change != 2);
        if (c.change == 1) {
            EXPECT_TRUE(ReadFileBytes(save) == c.now);
        }
    }
}

// A save that is a link, whatever case the folder it points into is spelt in: Wine and
// Proton players on a disk that tells case apart may have "save00.dat" in
// C:\Games\Quorvint point to C:\games\quorvint\save00.dat, another folder there. Neither
// the link nor what it points to goes, nor a save made a link to a file of the very bytes
// found after the look. Unix links under Wine; Windows' own links are shown by their
// attributes (HostLinkTest).
TEST_F(SaveDataTest, ALinkIsNeverRemovedThrough)
{
    const std::wstring game = temp.File(L"Games\\Quorvint");
    MakeFolders(game);
    MakeFolderOfItsCase(temp.File(L"games"));
    const std::wstring other = temp.File(L"games\\quorvint");
    MakeFolders(other);
    const Bytes bytes = PatternBytes(300, 7);
    WriteFileBytes(Join(other, L"save00.dat"), bytes);
    WriteFileBytes(Join(other, L"save01.dat"), bytes);
    WriteFileBytes(Join(game, L"save01.dat"), bytes);
    MakeSymbolicLink(Join(game, L"save00.dat"), Join(other, L"save00.dat"));
    const FoundSaves found = FoundThenLetGo(SaveFolder(game));
    EXPECT_FALSE(found.found[0]);
    EXPECT_TRUE(found.found[2]);
    // save01.dat found as a file of its own, then made a link to a file of its bytes.
    ASSERT_TRUE(DeleteFileW(Join(game, L"save01.dat").c_str()));
    MakeSymbolicLink(Join(game, L"save01.dat"), Join(other, L"save01.dat"));
    FoundSaves asIfFound = found;
    asIfFound.found[0] = true;
    asIfFound.bytes[0] = found.bytes[2];
    RemoveFoundSaves(SaveFolder(game), asIfFound);
    for (const wchar_t* name : {L"save00.dat", L"save01.dat"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_TRUE(FileExists(Join(game, name)));
        ASSERT_TRUE(FileExists(Join(other, name)));
        EXPECT_TRUE(ReadFileBytes(Join(other, name)) == bytes);
    }
    RemoveSymbolicLink(Join(game, L"save00.dat"));
    RemoveSymbolicLink(Join(game, L"save01.dat"));
}

// One removal per save present, by the name the folder gives it, in the order save00,
// Qsave00, save01 ...; none asked for the names that are not there.
TEST_F(SaveDataTest, RemovesOnlyWhatTheFolderHolds)
{
    WriteSampleSaves(temp.Path());
    WriteSaveFiles(temp.Path(), {L"SAVE50.DAT"});
    AskedRemovals files;
    FindAndRemove(SaveFolder(temp.Path()), files);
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

// A save that is not a plain file of its own is never found, so never asked to go: a link
// (seen on Windows by its attributes, which Wine cannot show, so the layer says it here)
// or a name whose kind cannot be told (under Wine a link whose target lies at a long
// path). The layer would remove them, as a layer that follows links does.
TEST_F(SaveDataTest, SkipsSavesThatAreNoPlainFiles)
{
    class KindsGiven : public AskedRemovals {
    public:
        Status OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file) override
        {
            if (IsFile(path, L"save07.dat"))
                return Status::Link;
            if (IsFile(path, L"Qsave42.dat"))
                return Status::Other;
            return AskedRemovals::OpenToRemove(folder, path, file);
        }
    };
    WriteSaveFiles(temp.Path(), {L"save00.dat", L"save07.dat", L"Qsave42.dat"});
    KindsGiven files;
    FindAndRemove(SaveFolder(temp.Path()), files);
    EXPECT_EQ(files.asked, std::vector<std::wstring>{temp.File(L"save00.dat")});
    EXPECT_TRUE(FileExists(temp.File(L"save07.dat")));
    EXPECT_TRUE(FileExists(temp.File(L"Qsave42.dat")));
}

TEST_F(SaveDataTest, MissingOrEmptySaveFolderRemovesNothing)
{
    for (const std::wstring& saveDir : {temp.File(L"NoSuchFolder"), temp.Folder(L"Empty")}) {
        AskedRemovals files;
        EXPECT_NO_THROW(FindAndRemove(SaveFolder(saveDir), files));
        EXPECT_TRUE(files.asked.empty()) << testing::PrintToString(saveDir);
    }
}

} // namespace
