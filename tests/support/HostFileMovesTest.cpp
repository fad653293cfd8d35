// The copy of an archive kept for an undo: a copy that may not be on the disk is no copy.
#include "host/HostFileMoves.h"

#include "tests/common/TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using host::FileStatus;

// Needs a disk whose flush fails: tests/with-failing-flush.sh fails the flush of each
// file whose name holds QUORVINT_FLUSH_FAILS, as a failing disk would.
TEST(HostCopyToNewFile, ACopyTheDiskCannotFlushIsNoCopy)
{
    const char* marker = std::getenv("QUORVINT_FLUSH_FAILS");
    if (!marker || !*marker)
        GTEST_SKIP() << "QUORVINT_FLUSH_FAILS is not set";
    TempFolder temp;
    const std::wstring source = temp.File(L"Arc00.dat");
    WriteFileBytes(source, PatternBytes(5000, 3));

    const std::wstring unflushed = temp.File(L"Arc00." + std::wstring(marker, marker + std::strlen(marker)));
    EXPECT_NE(host::CopyToNewFile(source.c_str(), unflushed.c_str()), FileStatus::Ok);
    EXPECT_EQ(GetFileAttributesW(unflushed.c_str()), INVALID_FILE_ATTRIBUTES) << "a copy is left";

    const std::wstring flushed = temp.File(L"Arc00.qvo");
    EXPECT_EQ(host::CopyToNewFile(source.c_str(), flushed.c_str()), FileStatus::Ok);
    EXPECT_TRUE(ReadFileBytes(flushed) == ReadFileBytes(source));
}

// Needs a small disk (tests/with-mounts.sh full-disk): an archive larger than the room
// left is copied only in part. That part is gone again, so the next run never meets a
// copy the patch began, under the copy's name, as a file it cannot vouch for.
TEST(HostCopyToNewFile, ACopyCutShortByAFullDiskLeavesNothing)
{
    const wchar_t* folder = _wgetenv(L"QUORVINT_FULL_DISK");
    if (!folder || !*folder)
        GTEST_SKIP() << "QUORVINT_FULL_DISK is not set";
    TempFolder temp;
    const std::wstring source = temp.File(L"Arc00.dat");
    WriteFileBytes(source, PatternBytes(3 << 20, 5));
    const std::wstring copy = Join(folder, L"Arc00.qvo");
    EXPECT_EQ(host::CopyToNewFile(source.c_str(), copy.c_str()), FileStatus::DiskFull);
    // What the log shows: the disk's answer, not that of the copy's removal after it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(GetFileAttributesW(copy.c_str()), INVALID_FILE_ATTRIBUTES) << "a copy is left";
}

} // namespace
