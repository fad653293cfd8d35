// The open-file owner: exactly one owner closes a file. A second close of the same
// handle would close whatever Windows has given that value to since.
#include "host/HostFileIo.h"
#include "host/HostFileMoves.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

using host::FileStatus;

// Bytes an owner can still read from its file (0 when it cannot).
std::uint32_t Readable(host::FileHandle& file)
{
    unsigned char buffer[64];
    std::uint32_t got = 0;
    return host::ReadChunk(file, buffer, sizeof buffer, &got) == FileStatus::Ok ? got : 0;
}

bool HeldOpen(const std::wstring& path)
{
    return host::ProbeExclusiveWrite(path.c_str()) == FileStatus::InUse;
}

} // namespace

TEST(HostFileHandle, MovesLeaveTheSourceEmptyAndCloseOnce)
{
    TempFolder temp;
    const std::wstring first = temp.File(L"first.dat");
    const std::wstring second = temp.File(L"second.dat");
    WriteFileBytes(first, PatternBytes(10, 1));
    WriteFileBytes(second, PatternBytes(20, 2));

    host::FileHandle kept;
    {
        host::FileHandle opened;
        ASSERT_EQ(host::OpenFileToRead(first.c_str(), opened), FileStatus::Ok);
        host::FileHandle moved(std::move(opened));
        EXPECT_FALSE(opened.IsOpen());
        ASSERT_EQ(host::OpenFileToRead(second.c_str(), kept), FileStatus::Ok);
        kept = std::move(moved);  // lets go of the second file
        EXPECT_FALSE(moved.IsOpen());
        EXPECT_FALSE(HeldOpen(second));
    }
    // The emptied owners have gone without closing the file they gave away.
    EXPECT_EQ(Readable(kept), 10u);
    EXPECT_TRUE(HeldOpen(first));
    kept.Close();
    EXPECT_FALSE(HeldOpen(first));
}

// The owner would otherwise close the handle a second time as it goes.
TEST(HostFileHandle, CloseLeavesNothingForTheOwnerToClose)
{
    TempFolder temp;
    const std::wstring path = temp.File(L"written.dat");
    host::FileHandle file;
    ASSERT_EQ(host::CreateNewFile(path.c_str(), file), FileStatus::Ok);
    ASSERT_EQ(host::WriteWhole(file, "bytes", 5), FileStatus::Ok);
    ASSERT_EQ(host::FlushToReadBack(file), FileStatus::Ok);
    EXPECT_EQ(host::CloseFileHandle(file), FileStatus::Ok);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(HeldOpen(path));
    EXPECT_EQ(ReadFileBytes(path), Bytes({'b', 'y', 't', 'e', 's'}));
}

// A flush that fails is reported: Windows refuses to flush a handle opened only for
// reading.
TEST(HostFileHandle, AFlushThatFailsIsReported)
{
    TempFolder temp;
    const std::wstring path = temp.File(L"Arc04.qvn");
    WriteFileBytes(path, PatternBytes(10, 1));
    host::FileHandle file;
    ASSERT_EQ(host::OpenFileToRead(path.c_str(), file), FileStatus::Ok);
    EXPECT_NE(host::FlushToReadBack(file), FileStatus::Ok);
}

// A new file is held from its making through its read-back to its removal: no other
// program can write, replace or remove it in between, so what its handle reads back and
// removes is what that handle wrote, never bytes put under its name meanwhile.
TEST(HostFileHandle, ANewFileIsReadBackAndRemovedThroughTheHandleThatWroteIt)
{
    TempFolder temp;
    const std::wstring path = temp.File(L"Arc04.qvn");
    const std::wstring other = temp.File(L"other.dat");
    WriteFileBytes(other, PatternBytes(7, 3));
    host::FileHandle file;
    ASSERT_EQ(host::CreateNewFile(path.c_str(), file), FileStatus::Ok);
    ASSERT_EQ(host::WriteWhole(file, "bytes", 5), FileStatus::Ok);
    ASSERT_EQ(host::FlushToReadBack(file), FileStatus::Ok);

    EXPECT_TRUE(HeldOpen(path));
    EXPECT_NE(host::RemoveFile(path.c_str()), FileStatus::Ok);
    EXPECT_NE(host::MoveFileTo(other.c_str(), path.c_str(), true), FileStatus::Ok);
    EXPECT_TRUE(FileExists(other));

    unsigned char back[8] = {};
    std::uint32_t got = 0;
    ASSERT_EQ(host::ReadChunk(file, back, sizeof back, &got), FileStatus::Ok);
    EXPECT_EQ(Bytes(back, back + got), Bytes({'b', 'y', 't', 'e', 's'}));
    EXPECT_EQ(host::RemoveAndCloseFile(file), FileStatus::Ok);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(FileExists(path));
}

