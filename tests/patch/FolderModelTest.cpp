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

} // namespace
