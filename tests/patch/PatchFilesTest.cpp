// The patch's own files: a file is proven to hold what the patch wrote only by its bytes,
// every one of them and its length.
#include "patch/PatchFiles.h"
#include "tests/common/TestFiles.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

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
    for (const auto& c : cases) {
        WriteFileBytes(path.Text(), c.file);
        EXPECT_EQ(FileHolds(Files(), path, static_cast<std::uint32_t>(payload.size()), payload.data()), c.expected)
            << c.name;
    }
    DeleteFileW(path.Text());
    EXPECT_FALSE(FileHolds(Files(), path, static_cast<std::uint32_t>(payload.size()), payload.data()));
}

} // namespace
