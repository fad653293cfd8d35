// What a file's bytes prove, read no further than the largest size that still proves
// something: a longer file fails without being read through.
#include "patch/FileProof.h"
#include "tests/common/TestFiles.h"
#include "tests/patch/MemoryFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

const wchar_t kFolder[] = L"C:\\Games\\Quorvint";

TEST(FileProof, ReadsNoFurtherThanTheLimit)
{
    const std::uint64_t limit = 40000;  // more than two chunks
    const struct {
        std::size_t size;
        bool read;
    } cases[] = {{0, true}, {1, true}, {limit - 1, true}, {limit, true}, {limit + 1, false}, {3 * limit, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        MemoryFiles files(kFolder);
        files.Put(L"Arc00.dat", std::make_shared<const Bytes>(Bytes(c.size, 0x33)));
        std::uint64_t taken = 0;
        std::uint64_t size = 0;
        const bool read = ReadBounded(files, VLib3::VPath(L"C:\\Games\\Quorvint\\Arc00.dat"), limit, &size,
                                      [&](const unsigned char*, std::uint32_t count, std::uint64_t offset) {
                                          EXPECT_EQ(offset, taken);
                                          taken += count;
                                          return true;
                                      });
        EXPECT_EQ(read, c.read);
        EXPECT_LE(taken, limit);
        if (read) {
            EXPECT_EQ(size, c.size);
        }
    }
}

TEST(FileHolds, FindsAnyDifference)
{
    TempFolder temp;
    const Bytes payload = PatternBytes(150000, 7);  // more than two reading chunks
    Bytes changed = payload;
    changed[140000] ^= 1;
    const struct {
        const char* name;
        Bytes file;
        bool expected;
    } cases[] = {
        {"same bytes", payload, true},
        {"one byte changed", changed, false},
        {"one byte short", Bytes(payload.begin(), payload.end() - 1), false},
        {"one byte more", PatternBytes(150001, 7), false},
        {"empty", Bytes(), false},
    };
    VLib3::VPath path(temp.File(L"Arc04.qvn").c_str());
    // The same bytes measured as an archive before the patch: the copy's proof.
    const VLib3::VPath archive(temp.File(L"Arc04.dat").c_str());
    WriteFileBytes(archive.Text(), payload);
    ArchiveMeasure measure;
    ASSERT_FALSE(MeasureArchive(Files(), archive, measure).Failed());
    for (const auto& c : cases) {
        WriteFileBytes(path.Text(), c.file);
        EXPECT_EQ(FileHolds(Files(), path, static_cast<std::uint32_t>(payload.size()), payload.data()), c.expected)
            << c.name;
        EXPECT_EQ(HoldsMeasuredBytes(Files(), path, measure), c.expected) << c.name;
    }
    DeleteFileW(path.Text());
    EXPECT_FALSE(FileHolds(Files(), path, static_cast<std::uint32_t>(payload.size()), payload.data()));
    EXPECT_FALSE(HoldsMeasuredBytes(Files(), path, measure));
}

} // namespace
