// What a file's bytes prove, read no further than the largest size that still proves
// something: a longer file fails without being read through.
#include "patch/FileProof.h"
#include "patch/Journal.h"
#include "patch/RecoveryObserve.h"
#include "tests/common/TestFileLayers.h"
#include "tests/common/TestFiles.h"
#include "tests/patch/MemoryFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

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

// Whatever limit a caller passes on (a journal's word), no read goes past the largest
// archive the patch measures, and the patch measures none longer.
TEST(FileProof, NoReadGoesPastTheLargestArchive)
{
    const VLib3::VPath path(L"C:\\Games\\Quorvint\\Arc00.dat");
    const struct {
        std::uint64_t size;
        bool measured;
    } cases[] = {{kLargestArchive, true}, {kLargestArchive + 1ull, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        MemoryFiles files(kFolder);
        files.Put(L"Arc00.dat", std::make_shared<const Bytes>(Bytes(c.size, 0x33)));
        std::uint64_t taken = 0;
        std::uint64_t size = 0;
        EXPECT_EQ(ReadBounded(files, path, 0xFFFFFFFFu, &size,
                              [&](const unsigned char*, std::uint32_t count, std::uint64_t) {
                                  taken += count;
                                  return true;
                              }),
                  c.measured);
        EXPECT_LE(taken, kLargestArchive);
        ArchiveMeasure measure;
        EXPECT_EQ(MeasureArchive(files, path, measure).Failed(), !c.measured);
        if (c.measured) {
            EXPECT_EQ(measure.size, kLargestArchive);
        }
    }
}

// The real files, with the bytes read from each name counted.
class CountingReads : public ForwardingFiles {
public:
    Status Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got) override
    {
        const Status status = ForwardingFiles::Read(file, buffer, count, got);
        read_[PathOf(file)] += *got;
        return status;
    }
    std::uint64_t ReadFrom(const std::wstring& path) { return read_[path]; }

private:
    std::map<std::wstring, std::uint64_t> read_;
};

// A journal that gives an archive's old size as 4 GiB - 1, with a copy of 5 GiB: no
// journal of ours records that, and the copy is not read through on its word.
TEST(FileProof, AJournalsWordTakesNoReadPastTheLargestArchive)
{
    TempFolder temp;
    const VLib3::VPath dir(temp.Path().c_str());
    const PatchPaths paths = PatchPathsIn(dir);
    MakeFileOfSize(paths.archives[2].target.Text(), 2017333);  // the normal edition's old size
    JournalContents journal;
    journal.edition = EditionNormal;
    ASSERT_TRUE(SaveFolderMark(dir, journal.saveFolder));
    for (int i = 0; i < 2; ++i) {
        journal.archives[i].existed = true;
        journal.archives[i].size = 0xFFFFFFFFu;
        MakeFileOfSize(paths.archives[i].copy.Text(), 5ull << 30);
    }
    journal.archives[2].existed = true;
    ASSERT_FALSE(WriteJournal(Files(), paths, journal).Failed());
    CountingReads files;
    const RecoverySnapshot seen = ObserveRecovery(files, paths, dir, FindPayload);
    ASSERT_EQ(seen.journals[kPreparing], JournalState::Verified);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(seen.copies[i].recorded);
        // Without a record of ours nothing in the copy proves anything: a byte shows it.
        EXPECT_LE(files.ReadFrom(paths.archives[i].copy.Text()), 1u);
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
