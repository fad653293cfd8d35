// The journal's format: what is written is read back field by field, and a journal
// changed in any one byte, or cut short by one, is no journal.
#include "host/HostHash.h"
#include "patch/Journal.h"
#include "tests/patch/MemoryFiles.h"

#include <gtest/gtest.h>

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
    MemoryFiles files(folder);
    ASSERT_FALSE(WriteJournal(files, paths, written).Failed());
    const JournalRead read = ReadJournal(files, paths.preparing);
    ASSERT_EQ(read.state, JournalState::Verified);
    EXPECT_EQ(read.contents.edition, written.edition);
    EXPECT_EQ(read.contents.removeSaves, written.removeSaves);
    EXPECT_EQ(read.contents.completing, written.completing);
    EXPECT_EQ(std::memcmp(read.contents.saveFolder, written.saveFolder, 32), 0);
    for (int i = 0; i < kArchiveCount; ++i) {
        EXPECT_EQ(read.contents.archives[i].existed, written.archives[i].existed);
        EXPECT_EQ(read.contents.archives[i].size, written.archives[i].size);
        EXPECT_EQ(std::memcmp(read.contents.archives[i].sha256, written.archives[i].sha256, 32), 0);
    }

    // Every byte changed, and the last one gone: no journal.
    const Bytes bytes = *files.Held().at(L"Patch.qv1").bytes;
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        SCOPED_TRACE(at);
        Bytes spoiled = bytes;
        if (at < bytes.size())
            spoiled[at] ^= 0x01;
        else
            spoiled.pop_back();
        files.Put(L"Patch.qv1", std::make_shared<const Bytes>(spoiled));
        EXPECT_EQ(ReadJournal(files, paths.preparing).state, JournalState::NotAJournal);
    }
}

} // namespace
