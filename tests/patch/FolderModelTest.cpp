// The crash tests' real folder: whatever changed it since it last wrote, it shows the
// model's files at the next Show, though it rewrites only what differs.
#include "tests/common/Installation.h"
#include "tests/patch/FolderModel.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(DiskFolder, ShowsTheModelWhateverChangedTheFolderSince)
{
    TempFolder temp;
    const std::wstring dir = temp.Path();
    // Files of one size, so that only their bytes tell them apart.
    const FolderModel model(dir, {{L"Arc00.dat", PatternBytes(64, 1)},
                                  {L"Arc00.qvo", PatternBytes(64, 2)},
                                  {L"Patch.qv2", PatternBytes(64, 3)}});
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"rewritten in place, same size", [&] { WriteFileBytes(Join(dir, L"Patch.qv2"), PatternBytes(64, 9)); }},
        {"moved over from another name",
         [&] {
             MoveFileExW(Join(dir, L"Arc00.qvo").c_str(), Join(dir, L"Arc00.dat").c_str(), MOVEFILE_REPLACE_EXISTING);
         }},
        {"copied over from another name",
         [&] { CopyFileW(Join(dir, L"Arc00.qvo").c_str(), Join(dir, L"Arc00.dat").c_str(), FALSE); }},
        {"removed", [&] { DeleteFileW(Join(dir, L"Arc00.qvo").c_str()); }},
        {"a file more", [&] { WriteFileBytes(Join(dir, L"Arc01.qvn"), PatternBytes(64, 4)); }},
        {"a folder more", [&] { CreateDirectoryW(Join(dir, L"Patch.qv1").c_str(), nullptr); }},
    };
    DiskFolder disk(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        disk.Show(model);
        ASSERT_TRUE(FolderSnapshot(dir) == model.Snapshot());
        c.change();
        disk.Show(model);
        EXPECT_TRUE(FolderSnapshot(dir) == model.Snapshot());
    }
}

// Folded by itself for speed, the compare still orders names as the C runtime's own:
// '_' and '[' fall between the capitals and the small letters, one name may begin
// another, and nothing past ASCII is folded.
TEST(NoCase, OrdersNamesAsTheCRuntimeDoes)
{
    const wchar_t* const names[] = {L"",          L"Arc00.dat", L"ARC00.DAT", L"arc00.dat", L"Arc00.qvn", L"Arc00",
                                    L"Arc00.dat_", L"_",        L"[",         L"`",         L"A",         L"a",
                                    L"Z",         L"z",         L"save00.dat", L"\u00c4bc", L"\u00e4bc", L"abc\u00e9",
                                    L"\uff33ave", L"\u30bb\u30fc\u30d6.dat"};
    for (const wchar_t* a : names)
        for (const wchar_t* b : names)
            EXPECT_EQ(NoCase()(a, b), _wcsicmp(a, b) < 0)
                << testing::PrintToString(std::wstring(a)) << " " << testing::PrintToString(std::wstring(b));
}

} // namespace
