// Install folders on mounts that tests/with-mounts.sh prepares: a read-only one and a disk
// too small for the payloads. Skipped when the script did not set them up.
#include "patch/ArchiveSteps.h"
#include "patch/Detection.h"
#include "patch/Patch.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

InstallInfo NormalEditionIn(const std::wstring& folder)
{
    return InstallInfoOf(folder, folder, EditionNormal);
}

TEST(MountReadOnly, InstallFolderOnAReadOnlyMount)
{
    std::wstring folder = MountedFolder(kReadOnlyInstall);
    if (folder.empty())
        GTEST_SKIP() << "no read-only mount (run by tests/with-mounts.sh)";
    auto before = FolderSnapshot(folder);
    ASSERT_EQ(before.count(L"Arc04.dat"), 1u);
    // Only a folder that refuses new files is one to run the program as administrator for.
    EXPECT_EQ(ProbeWriteAccess(VLib3::VPath(folder.c_str())), WriteProbe::Refused);
    PatchResult result = ApplyPatch(NormalEditionIn(folder), true);
    EXPECT_EQ(result.outcome, PatchOutcome::Failed);
    EXPECT_EQ(result.failure, PatchFailure::ReadOnly);
    EXPECT_FALSE(result.archivesMixed);
    EXPECT_TRUE(FolderSnapshot(folder) == before);
}

class MountSmallDisk : public testing::Test {
protected:
    void SetUp() override
    {
        folder = MountedFolder(kSmallDiskInstall);
        if (folder.empty())
            GTEST_SKIP() << "no small disk (run by tests/with-mounts.sh)";
        before = FolderSnapshot(folder);
        ASSERT_EQ(before.count(L"Arc04.dat"), 1u);
    }

    std::wstring folder;
    Snapshot before;
};

TEST_F(MountSmallDisk, CheckFindsNoRoomBeforeWriting)
{
    PatchResult result = ApplyPatch(NormalEditionIn(folder), true);
    EXPECT_EQ(result.outcome, PatchOutcome::Failed);
    EXPECT_EQ(result.failure, PatchFailure::DiskFull);
    EXPECT_FALSE(result.archivesMixed);
    EXPECT_TRUE(FolderSnapshot(folder) == before);
}

TEST_F(MountSmallDisk, DiskFillingUpDuringTheWrite)
{
    const PatchPaths paths = PatchPathsIn(VLib3::VPath(folder.c_str()));
    EXPECT_EQ(StagePayload(Files(), paths.archives[2], FindPayload(135), L"Arc04.dat").failure,
              PatchFailure::DiskFull);
    EXPECT_TRUE(FolderSnapshot(folder) == before);
}

} // namespace
