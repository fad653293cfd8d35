// Links seen as links: the file services never follow a link when they remove or move a
// file, nor take one for a lock. Under Wine the links are Unix symbolic links, which Wine
// shows as plain files and follows even with FILE_FLAG_OPEN_REPARSE_POINT (removing or
// moving what they point to); Windows' own links say so in their attributes, which Wine
// cannot show.
#include "host/HostFileSystem.h"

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
        for (const wchar_t* name : {L"file.qv", L"nothing.qv", L"folder.qv"})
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
        EXPECT_EQ(host::KindOf(link.c_str()), seen ? host::NameKind::Link : host::NameKind::Absent);

        // A link to a folder is refused as a folder is.
        const FileStatus removed = host::RemoveFile(link.c_str());
        EXPECT_EQ(removed == FileStatus::Link, c.pointsTo == target) << static_cast<int>(removed);
        EXPECT_NE(removed, FileStatus::Ok);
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
    EXPECT_EQ(host::KindOf(Join(links, L"missing.qv").c_str()), host::NameKind::Absent);
    // A folder of a lock's name is nobody's lock and no other copy running.
    const std::wstring folder = temp.Folder(L"links\\Patch.qvl");
    EXPECT_EQ(host::FileLock().TryTake(folder.c_str()), FileStatus::Exists);
    EXPECT_EQ(host::RemoveFile(file.c_str()), FileStatus::Ok);
    EXPECT_FALSE(FileExists(file));
}

} // namespace
