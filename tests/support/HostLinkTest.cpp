// Links seen as links: the file services never follow a link when they remove or move a
// file, nor take one for a lock. Under Wine the links are Unix symbolic links, which Wine
// shows as plain files and follows even with FILE_FLAG_OPEN_REPARSE_POINT (removing or
// moving what they point to); Windows' own links say so in their attributes, which Wine
// cannot show.
#include "host/HostFileSystem.h"
#include "host/HostHash.h"

#include "tests/common/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using host::FileStatus;

class HostLink : public testing::Test {
protected:
    void TearDown() override
    {
        for (const wchar_t* name : {L"file.qv", L"nothing.qv", L"folder.qv", L"game.qv"})
            RemoveSymbolicLink(temp.File(std::wstring(L"links\\") + name));
    }

    TempFolder temp;
    std::wstring links = temp.Folder(L"links");
    std::wstring elsewhere = temp.Folder(L"elsewhere");
    const Bytes bytes = PatternBytes(100, 3);
};

TEST_F(HostLink, ALinkIsNeverRemovedMovedOrTakenThrough)
{
    const std::wstring target = Join(elsewhere, L"target.dat");
    WriteFileBytes(target, bytes);
    const std::wstring folder = temp.Folder(L"elsewhere\\folder");
    const struct {
        const wchar_t* name;
        std::wstring pointsTo;
    } cases[] = {{L"file.qv", target}, {L"nothing.qv", Join(elsewhere, L"missing.dat")}, {L"folder.qv", folder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        const std::wstring link = Join(links, c.name);
        MakeSymbolicLink(link, c.pointsTo);
        const bool seen = FileExists(c.pointsTo);
        // Wine cannot open a link to nothing at all
        EXPECT_EQ(host::KindOf(link.c_str()), seen ? host::NameKind::Link : host::NameKind::None);

        // A link to a folder is refused as a folder is.
        const FileStatus removed = host::RemoveFile(link.c_str());
        EXPECT_EQ(removed == FileStatus::Link, c.pointsTo == target) << static_cast<int>(removed);
        EXPECT_NE(removed, FileStatus::Ok);
        // Not even given the very bytes it points to.
        host::FileBytes same;
        same.size = bytes.size();
        ASSERT_TRUE(host::ComputeSha256(bytes.data(), bytes.size(), same.sha256));
        const FileStatus removedHolding = host::RemoveFileHolding(link.c_str(), same);
        EXPECT_EQ(removedHolding == FileStatus::Link, c.pointsTo == target) << static_cast<int>(removedHolding);
        EXPECT_NE(removedHolding, FileStatus::Ok);
        host::FileHandle read;
        const FileStatus opened = host::OpenFileToRead(link.c_str(), read);
        EXPECT_EQ(opened == FileStatus::Link, c.pointsTo == target) << static_cast<int>(opened);
        EXPECT_NE(opened, FileStatus::Ok);
        EXPECT_FALSE(read.IsOpen());
        const FileStatus copied = host::CopyToNewFile(link.c_str(), Join(links, L"copy.qv").c_str());
        EXPECT_EQ(copied == FileStatus::Link, c.pointsTo == target) << static_cast<int>(copied);
        EXPECT_NE(copied, FileStatus::Ok);
        EXPECT_FALSE(FileExists(Join(links, L"copy.qv")));
        const FileStatus moved = host::MoveFileTo(link.c_str(), Join(links, L"moved.qv").c_str(), false);
        EXPECT_EQ(moved == FileStatus::Link, seen) << static_cast<int>(moved);
        EXPECT_NE(moved, FileStatus::Ok);
        EXPECT_EQ(host::FileLock().TryTake(link.c_str()), FileStatus::Exists);
        EXPECT_FALSE(FileExists(Join(links, L"moved.qv")));
        ASSERT_TRUE(FileExists(target));
        EXPECT_TRUE(ReadFileBytes(target) == bytes);
        EXPECT_TRUE(FileExists(folder));
    }
    // An empty file a link points to is no lock left by a power cut either.
    WriteFileBytes(target, {});
    host::FileLock lock;
    EXPECT_EQ(lock.TryTake(Join(links, L"file.qv").c_str()), FileStatus::Exists);
    EXPECT_TRUE(FileExists(target));
}

TEST_F(HostLink, FilesAndFoldersOfTheirOwnAreNoLinks)
{
    const std::wstring file = Join(links, L"plain.qv");
    WriteFileBytes(file, bytes);
    EXPECT_EQ(host::KindOf(file.c_str()), host::NameKind::File);
    EXPECT_EQ(host::KindOf(links.c_str()), host::NameKind::Folder);
    EXPECT_EQ(host::KindOf(Join(links, L"missing.qv").c_str()), host::NameKind::None);
    // A folder of a lock's name is nobody's lock and no other copy running.
    const std::wstring folder = temp.Folder(L"links\\Patch.qvl");
    EXPECT_EQ(host::FileLock().TryTake(folder.c_str()), FileStatus::Exists);
    host::FileHandle read;
    EXPECT_EQ(host::OpenFileToRead(file.c_str(), read), FileStatus::Ok);
    read.Close();
    EXPECT_EQ(host::CopyToNewFile(file.c_str(), Join(links, L"copy.qv").c_str()), FileStatus::Ok);
    EXPECT_TRUE(ReadFileBytes(Join(links, L"copy.qv")) == bytes);
    EXPECT_EQ(host::RemoveFile(file.c_str()), FileStatus::Ok);
    EXPECT_FALSE(FileExists(file));
}

// Links whose target lies at a long path (a cloud-synced folder several levels deep, past
// 260 characters), and a game folder reached through such a link. Wine 8 cannot say where
// such a file really lies (GetFinalPathNameByHandleW fails with ERROR_MORE_DATA whatever
// the buffer): every name there is one whose kind cannot be told, and none is read,
// copied, moved or removed. On Windows the final path can be read, and a plain file in a
// long folder is a plain file; Wine cannot show that.
TEST_F(HostLink, ALinkToALongPathIsNeverTakenForAPlainFile)
{
    const std::wstring deep = MakeDeepFolder(elsewhere, 300);
    const std::wstring target = Join(deep, L"target.dat");
    WriteFileBytes(target, bytes);
    const std::wstring deepGame = Join(deep, L"Game");
    MakeFolders(deepGame);
    WriteFileBytes(Join(deepGame, L"plain.qv"), bytes);
    const std::wstring shortTarget = Join(elsewhere, L"short.dat");
    WriteFileBytes(shortTarget, bytes);
    const std::wstring game = Join(links, L"game.qv");
    MakeSymbolicLink(Join(links, L"file.qv"), target);
    MakeSymbolicLink(Join(links, L"folder.qv"), deep);
    MakeSymbolicLink(game, deepGame);
    MakeSymbolicLink(Join(deepGame, L"short.qv"), shortTarget);

    const struct {
        std::wstring name;
        host::NameKind kind;
        std::wstring pointsTo;  // what must stay as it was
    } cases[] = {
        {Join(links, L"file.qv"), host::NameKind::CannotTell, target},
        {Join(links, L"folder.qv\\target.dat"), host::NameKind::CannotTell, target},
        {Join(game, L"plain.qv"), host::NameKind::CannotTell, Join(deepGame, L"plain.qv")},
        {Join(game, L"short.qv"), host::NameKind::CannotTell, shortTarget},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(host::KindOf(c.name.c_str()), c.kind);
        host::FileHandle read;
        EXPECT_NE(host::OpenFileToRead(c.name.c_str(), read), FileStatus::Ok);
        EXPECT_FALSE(read.IsOpen());
        EXPECT_NE(host::CopyToNewFile(c.name.c_str(), Join(links, L"copy.qv").c_str()), FileStatus::Ok);
        EXPECT_FALSE(FileExists(Join(links, L"copy.qv")));
        EXPECT_NE(host::RemoveFile(c.name.c_str()), FileStatus::Ok);
        EXPECT_NE(host::MoveFileTo(c.name.c_str(), Join(links, L"moved.qv").c_str(), false), FileStatus::Ok);
        EXPECT_FALSE(FileExists(Join(links, L"moved.qv")));
        ASSERT_TRUE(FileExists(c.pointsTo));
        EXPECT_TRUE(ReadFileBytes(c.pointsTo) == bytes);
    }
    EXPECT_EQ(host::FileLock().TryTake(Join(links, L"file.qv").c_str()), FileStatus::Exists);
    EXPECT_TRUE(FileExists(target));
    RemoveSymbolicLink(Join(deepGame, L"short.qv"));
    RemoveSymbolicLink(game);
}

// A link to a file or folder whose name differs from its own only in case: a folder that
// tells case apart (Wine's, a case-sensitive folder on Windows) holds both, and the link
// is no name of the file it points to.
TEST_F(HostLink, ALinkToANameThatDiffersOnlyInCaseIsALink)
{
    WriteFileBytes(Join(links, L"Patch.qv2"), bytes);
    MakeFolders(Join(links, L"Saves"));
    MakeSymbolicLink(Join(links, L"patch.qv2"), Join(links, L"Patch.qv2"));
    MakeSymbolicLink(Join(links, L"saves"), Join(links, L"Saves"));
    EXPECT_EQ(host::KindOf(Join(links, L"patch.qv2").c_str()), host::NameKind::Link);
    EXPECT_EQ(host::KindOf(Join(links, L"saves").c_str()), host::NameKind::Link);
    EXPECT_EQ(host::RemoveFile(Join(links, L"patch.qv2").c_str()), FileStatus::Link);
    host::FileHandle read;
    EXPECT_EQ(host::OpenFileToRead(Join(links, L"patch.qv2").c_str(), read), FileStatus::Link);
    ASSERT_TRUE(FileExists(Join(links, L"Patch.qv2")));
    EXPECT_TRUE(ReadFileBytes(Join(links, L"Patch.qv2")) == bytes);
    // The names themselves, in any case where only one spelling is there.
    EXPECT_EQ(host::KindOf(Join(links, L"Patch.qv2").c_str()), host::NameKind::File);
    EXPECT_EQ(host::KindOf(Join(links, L"Saves").c_str()), host::NameKind::Folder);
    RemoveSymbolicLink(Join(links, L"patch.qv2"));
    RemoveSymbolicLink(Join(links, L"saves"));
    EXPECT_EQ(host::KindOf(Join(links, L"PATCH.QV2").c_str()), host::NameKind::File);
    EXPECT_EQ(host::KindOf(Join(links, L"SAVES").c_str()), host::NameKind::Folder);
}

// The saves are opened in their folder, held while they are, whose place is read once:
// each name is told as a look of its own would tell it, and the folder, held, cannot be
// moved away meanwhile (by a program of Windows' own sharing; Wine's Unix neighbours are
// beyond it, and a folder moved under them leaves the cached place naming nothing there).
TEST_F(HostLink, ANameInAHeldFolderIsToldAsItsOwnLookWould)
{
    const std::wstring realSaves = temp.Folder(L"elsewhere\\Saves");
    const std::wstring deep = MakeDeepFolder(elsewhere, 300);
    WriteFileBytes(Join(deep, L"far.dat"), bytes);
    WriteFileBytes(Join(realSaves, L"Save00.dat"), bytes);
    WriteFileBytes(Join(elsewhere, L"target.dat"), bytes);
    const std::wstring saves = Join(links, L"game.qv");  // the save folder reached through a link
    MakeSymbolicLink(saves, realSaves);
    for (const wchar_t* name : {L"plain.dat", L"Plain2.dat"})
        WriteFileBytes(Join(realSaves, name), bytes);
    MakeSymbolicLink(Join(realSaves, L"link.dat"), Join(elsewhere, L"target.dat"));
    MakeSymbolicLink(Join(realSaves, L"save00.dat"), Join(realSaves, L"Save00.dat"));
    MakeSymbolicLink(Join(realSaves, L"far.dat"), Join(deep, L"far.dat"));

    const struct {
        std::wstring path;
        FileStatus status;
    } cases[] = {
        {Join(saves, L"plain.dat"), FileStatus::Ok},
        {Join(saves, L"PLAIN2.DAT"), FileStatus::Ok},  // Windows opens any case of a name
        {Join(saves, L"link.dat"), FileStatus::Link},
        {Join(saves, L"save00.dat"), FileStatus::Link},  // a link to the name in another case
        {Join(saves, L"far.dat"), FileStatus::Link},     // lies where its place cannot be read
        {Join(saves, L"missing.dat"), FileStatus::NotFound},
        {Join(elsewhere, L"target.dat"), FileStatus::Ok},  // outside the held folder: its own look
    };
    host::HeldFolder folder;
    const host::HeldFolder none;
    ASSERT_TRUE(folder.Hold((saves + L"\\").c_str()));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        for (const host::HeldFolder* in : std::initializer_list<const host::HeldFolder*>{&folder, &none}) {
            host::FileHandle file;
            EXPECT_EQ(host::OpenFileToRemove(*in, c.path.c_str(), file), c.status)
                << (in == &folder ? "in the held folder" : "alone");
            EXPECT_EQ(file.IsOpen(), c.status == FileStatus::Ok);
        }
    }
    EXPECT_FALSE(MoveFileW(realSaves.c_str(), Join(elsewhere, L"Moved").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    folder = host::HeldFolder();
    EXPECT_TRUE(MoveFileW(realSaves.c_str(), Join(elsewhere, L"Moved").c_str()));
    for (const wchar_t* name : {L"link.dat", L"save00.dat", L"far.dat"})
        RemoveSymbolicLink(Join(elsewhere, std::wstring(L"Moved\\") + name));
}

// What a name is, from what its handle says. On Windows a name opened with
// FILE_FLAG_OPEN_REPARSE_POINT is the link itself, which lies where its name says; only its
// attributes tell it from a file. Wine makes no such links and shows a Unix link with a
// file's attributes, so these are Windows' values given by hand.
TEST(KindFromFacts, ALinkIsSeenByItsAttributesAndADoubtIsNeverAFile)
{
    constexpr std::uint32_t kFile = FILE_ATTRIBUTE_ARCHIVE;
    constexpr std::uint32_t kFolder = FILE_ATTRIBUTE_DIRECTORY;
    constexpr std::uint32_t kReparse = FILE_ATTRIBUTE_REPARSE_POINT;
    using host::NamePlace;
    using host::NameKind;
    const struct {
        const char* what;
        bool read;
        std::uint32_t attributes;
        std::uint32_t tag;
        NamePlace place;
        NameKind kind;
    } cases[] = {
        {"file", true, kFile, 0, NamePlace::Named, NameKind::File},
        {"folder", true, kFolder, 0, NamePlace::Named, NameKind::Folder},
        {"symbolic link to a file", true, kFile | kReparse, IO_REPARSE_TAG_SYMLINK, NamePlace::Named, NameKind::Link},
        {"symbolic link to a folder", true, kFolder | kReparse, IO_REPARSE_TAG_SYMLINK, NamePlace::Named,
         NameKind::Link},
        {"junction", true, kFolder | kReparse, IO_REPARSE_TAG_MOUNT_POINT, NamePlace::Named, NameKind::Link},
        // A cloud file's placeholder or a deduplicated file is the file itself.
        {"cloud placeholder", true, kFile | kReparse, 0x9000001A, NamePlace::Named, NameKind::File},
        {"deduplicated file", true, kFile | kReparse, 0x80000013, NamePlace::Named, NameKind::File},
        {"Wine's followed link", true, kFile, 0, NamePlace::Elsewhere, NameKind::Link},
        {"long path under Wine", true, kFile, 0, NamePlace::CannotTell, NameKind::CannotTell},
        {"link at a long path", true, kFile | kReparse, IO_REPARSE_TAG_SYMLINK, NamePlace::CannotTell,
         NameKind::Link},
        {"attributes unread", false, 0, 0, NamePlace::Named, NameKind::CannotTell},
    };
    for (const auto& c : cases) {
        host::HandleFacts facts;
        facts.attributesRead = c.read;
        facts.attributes = c.attributes;
        facts.reparseTag = c.tag;
        facts.place = c.place;
        EXPECT_EQ(host::KindFromFacts(facts), c.kind) << c.what;
    }
}

// Every name the program may read, remove, move or copy from is opened so that on Windows
// a link is the link itself. Wine ignores FILE_FLAG_OPEN_REPARSE_POINT (it follows a Unix
// link all the same), so the flags are what a test can see.
TEST(FlagsToOpenAName, AlwaysOpenALinkItself)
{
    for (std::uint32_t flags : {std::uint32_t{0}, std::uint32_t{FILE_FLAG_BACKUP_SEMANTICS},
                                std::uint32_t{FILE_FLAG_SEQUENTIAL_SCAN}}) {
        const std::uint32_t opened = host::FlagsToOpenAName(flags);
        EXPECT_EQ(opened & FILE_FLAG_OPEN_REPARSE_POINT, static_cast<std::uint32_t>(FILE_FLAG_OPEN_REPARSE_POINT));
        EXPECT_EQ(opened & flags, flags);
    }
}

} // namespace
