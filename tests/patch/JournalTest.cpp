// The journal's format: what is written is read back field by field, and a journal
// changed in any one byte, cut short by one or one longer, is no journal.
#include "host/HostHash.h"
#include "patch/Journal.h"
#include "tests/patch/MemoryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

TEST(Journal, ReadsBackWhatWasWritten)
{
    const std::wstring folder = L"C:\\Games\\Quorvint";
    const PatchPaths paths = PatchPathsIn(VLib3::VPath(folder.c_str()));
    JournalContents written;
    written.edition = EditionBonus;
    written.removeSaves = true;
    written.completing = true;
    ASSERT_TRUE(SaveFolderMark(VLib3::VPath(L"C:\\Users\\a\\AppData\\Roaming\\Quorvint"), written.saveFolder));
    for (int i = 0; i < kArchiveCount; ++i) {
        written.archives[i].existed = i != 1;
        written.archives[i].size = 1000u * (i + 1) + 0x01020300u;
        const unsigned char seed = static_cast<unsigned char>(i);
        ASSERT_TRUE(host::ComputeSha256(&seed, 1, written.archives[i].sha256));
    }
    // The first and last slots, and a save past 4 GiB.
    for (int slot : {0, 7, kSaveSlots - 1}) {
        written.saves.found[slot] = true;
        written.saves.bytes[slot].size = slot == 7 ? 0x123456789ull : 100u + slot;
        const unsigned char seed = static_cast<unsigned char>(100 + slot);
        ASSERT_TRUE(host::ComputeSha256(&seed, 1, written.saves.bytes[slot].sha256));
    }
    MemoryFiles files(folder);
    ASSERT_FALSE(WriteJournal(files, paths, written).Failed());
    const JournalRead read = ReadJournal(files, paths.preparing);
    ASSERT_EQ(read.state, JournalState::Verified);
    EXPECT_EQ(read.contents.edition, written.edition);
    EXPECT_EQ(read.contents.removeSaves, written.removeSaves);
    EXPECT_EQ(read.contents.completing, written.completing);
    EXPECT_EQ(std::memcmp(read.contents.saveFolder, written.saveFolder, 32), 0);
    for (int slot = 0; slot < kSaveSlots; ++slot) {
        EXPECT_EQ(read.contents.saves.found[slot], written.saves.found[slot]) << slot;
        EXPECT_EQ(read.contents.saves.bytes[slot].size, written.saves.bytes[slot].size) << slot;
        EXPECT_EQ(std::memcmp(read.contents.saves.bytes[slot].sha256, written.saves.bytes[slot].sha256, 32), 0);
    }
    for (int i = 0; i < kArchiveCount; ++i) {
        EXPECT_EQ(read.contents.archives[i].existed, written.archives[i].existed);
        EXPECT_EQ(read.contents.archives[i].size, written.archives[i].size);
        EXPECT_EQ(std::memcmp(read.contents.archives[i].sha256, written.archives[i].sha256, 32), 0);
    }

    // Every byte changed, the last one gone, and one more: no journal.
    const Bytes bytes = *files.Held().at(L"Patch.qv1").bytes;
    for (std::size_t at = 0; at <= bytes.size() + 1; ++at) {
        SCOPED_TRACE(at);
        Bytes spoiled = bytes;
        if (at < bytes.size())
            spoiled[at] ^= 0x01;
        else if (at == bytes.size())
            spoiled.pop_back();
        else
            spoiled.push_back(0);
        files.Put(L"Patch.qv1", std::make_shared<const Bytes>(spoiled));
        EXPECT_EQ(ReadJournal(files, paths.preparing).state, JournalState::NotAJournal);
    }
}

// A journal of the earlier format, which a patch of the earlier program may have left on
// a player's disk, still stands over its files, but lists no save: it asked for the saves
// to go, yet proves none, so none goes.
TEST(Journal, AnEarlierJournalListsNoSave)
{
    const std::wstring folder = L"C:\\Games\\Quorvint";
    const PatchPaths paths = PatchPathsIn(VLib3::VPath(folder.c_str()));
    Bytes earlier = {'Q', 'V', 'P', 'A', 'T', 'C', 'H', 2, EditionNormal, 1, 0};
    earlier.resize(earlier.size() + 32 + kArchiveCount * 37, 0);
    earlier[11] = 0x5A;  // the save folder's mark
    earlier[11 + 32] = 1;  // Arc00.dat existed, of 0x0302 bytes
    earlier[11 + 32 + 1] = 0x02;
    earlier[11 + 32 + 2] = 0x03;
    unsigned char checksum[32];
    ASSERT_TRUE(host::ComputeSha256(earlier.data(), earlier.size(), checksum));
    earlier.insert(earlier.end(), checksum, checksum + 32);
    MemoryFiles files(folder);
    files.Put(L"Patch.qv2", std::make_shared<const Bytes>(earlier));
    const JournalRead read = ReadJournal(files, paths.replacing);
    ASSERT_EQ(read.state, JournalState::Verified);
    EXPECT_EQ(read.contents.edition, EditionNormal);
    EXPECT_TRUE(read.contents.removeSaves);
    EXPECT_EQ(read.contents.saveFolder[0], 0x5A);
    EXPECT_TRUE(read.contents.archives[0].existed);
    EXPECT_EQ(read.contents.archives[0].size, 0x0302u);
    EXPECT_EQ(read.contents.saves.Count(), 0);

    // The earlier length under any other mark is no journal.
    for (unsigned char mark : {3, 1, 4}) {
        Bytes other = earlier;
        other[7] = mark;
        ASSERT_TRUE(host::ComputeSha256(other.data(), other.size() - 32, checksum));
        std::copy(checksum, checksum + 32, other.end() - 32);
        files.Put(L"Patch.qv2", std::make_shared<const Bytes>(other));
        EXPECT_EQ(ReadJournal(files, paths.replacing).state, JournalState::NotAJournal) << int(mark);
    }
}

} // namespace
