// Install folders on mounts that mount-tests.sh prepares: a read-only one and a disk
// too small for the payloads. Skipped when the script did not set them up.
#include "patch/Detection.h"
#include "patch/Patch.h"
#include "patch/PatchSteps.h"
#include "tests/patch/PatchTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::wstring PreparedFolder(const wchar_t* variable)
{
    wchar_t value[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(variable, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

// Every file of the folder with its bytes.
std::map<std::wstring, Bytes> Snapshot(const std::wstring& folder)
{
    std::map<std::wstring, Bytes> files;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[entry.cFileName] = ReadFileBytes(folder + L"\\" + entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return files;
}

InstallInfo NormalEditionIn(const std::wstring& folder)
{
    InstallInfo info;
    info.installDir.Create(folder.c_str());
    info.saveDir.Create(folder.c_str());
    info.edition = EditionNormal;
    return info;
}

TEST(MountReadOnly, InstallFolderOnAReadOnlyMount)
{
    std::wstring folder = PreparedFolder(L"QUORVINT_TEST_READONLY_DIR");
    if (folder.empty())
        GTEST_SKIP() << "no read-only mount (run by mount-tests.sh)";
    auto before = Snapshot(folder);
    ASSERT_EQ(before.count(L"Arc04.dat"), 1u);
    EXPECT_FALSE(CanWriteInstallDir(VLib3::VPath(folder.c_str())));
    PatchResult result = ApplyPatch(NormalEditionIn(folder), true);
    EXPECT_EQ(result.outcome, PatchFailed);
    EXPECT_EQ(result.failure, FailureReadOnly);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(Snapshot(folder) == before);
}

class MountSmallDisk : public testing::Test {
protected:
    void SetUp() override
    {
        folder = PreparedFolder(L"QUORVINT_TEST_SMALL_DIR");
        if (folder.empty())
            GTEST_SKIP() << "no small disk (run by mount-tests.sh)";
        before = Snapshot(folder);
        ASSERT_EQ(before.count(L"Arc04.dat"), 1u);
    }

    std::wstring folder;
    std::map<std::wstring, Bytes> before;
};

TEST_F(MountSmallDisk, CheckFindsNoRoomBeforeWriting)
{
    PatchResult result = ApplyPatch(NormalEditionIn(folder), true);
    EXPECT_EQ(result.outcome, PatchFailed);
    EXPECT_EQ(result.failure, FailureDiskFull);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(Snapshot(folder) == before);
}

TEST_F(MountSmallDisk, DiskFillingUpDuringTheWrite)
{
    EXPECT_EQ(InstallPayload(VLib3::VPath(folder.c_str()), L"Arc04.dat", 135), FailureDiskFull);
    EXPECT_TRUE(Snapshot(folder) == before);
}

} // namespace
