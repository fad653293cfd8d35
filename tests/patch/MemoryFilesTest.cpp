// The folder in memory hands a file written whole with the bytes of a buffer it shares
// that very buffer: only where the file then holds exactly those bytes.
#include "tests/common/TestFiles.h"
#include "tests/patch/MemoryFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t kPath[] = L"C:\\Games\\Quorvint\\Arc04.qvn";

TEST(MemoryFiles, AWriteSharesOnlyABufferOfTheBytesTheFileThenHolds)
{
    const Bytes buffer = PatternBytes(6, 1);
    const Bytes other = PatternBytes(6, 2);
    const Bytes head(buffer.begin(), buffer.begin() + 3);
    const Bytes tail(buffer.begin() + 3, buffer.end());
    Bytes after = other;
    after.insert(after.end(), buffer.begin(), buffer.end());
    const struct {
        const char* words;
        std::vector<Bytes> writes;
        int killAfter;  // changes before the kill; negative: none
        Bytes holds;
        bool shared;
    } cases[] = {
        {"the buffer's bytes at once", {buffer}, -1, buffer, true},
        {"other bytes of its size", {other}, -1, other, false},
        {"the buffer's bytes after others", {other, buffer}, -1, after, false},
        {"the buffer's bytes in two parts", {head, tail}, -1, buffer, false},
        // The creation is the first change; half of the write reaches the folder.
        {"the buffer's bytes cut by a kill", {buffer}, 1, head, false},
    };
    const auto shared =
        std::make_shared<const MemoryFiles::Buffers>(MemoryFiles::Buffers{std::make_shared<const Bytes>(buffer)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        MemoryFiles files(L"C:\\Games\\Quorvint");
        files.ShareWrites(shared);
        files.KillAfter(c.killAfter);
        FileLayer::Handle file;
        ASSERT_EQ(files.CreateNew(kPath, file), FileLayer::Status::Ok);
        for (const Bytes& bytes : c.writes)
            files.Write(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        files.Close(file);
        const auto& held = files.Held().at(L"Arc04.qvn").bytes;
        EXPECT_EQ(*held, c.holds);
        if (c.shared) {
            EXPECT_EQ(held, shared->front());
        }
    }
}

} // namespace
