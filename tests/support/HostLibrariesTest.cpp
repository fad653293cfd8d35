// The DLL search limit on a Windows with and without SetDefaultDllDirectories, the
// library owner, and the quiet error mode of the unattended run.
#include "host/HostErrorMode.h"
#include "host/HostLibraries.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Windows without or with KB2533623, as the limit sees it; records what it is asked.
class FakeDllSearchCalls : public host::DllSearchCalls {
public:
    explicit FakeDllSearchCalls(bool hasDefaultDirectories) : has_(hasDefaultDirectories) {}
    bool SetDefaultDirectoriesToSystemFolder() override
    {
        calls.push_back(L"SetDefaultDllDirectories");
        return has_;
    }
    void RemoveCurrentFolderFromSearch() override { calls.push_back(L"SetDllDirectoryW(\"\")"); }
    void LoadFromSystemFolder(const wchar_t* name) override { calls.push_back(name); }

    std::vector<std::wstring> calls;

private:
    bool has_;
};

TEST(LimitDllSearch, WithoutSetDefaultDllDirectoriesLoadsWhatWindowsLoadsByNameFromTheSystemFolder)
{
    const std::vector<std::wstring> fallback = {
        L"SetDefaultDllDirectories", L"SetDllDirectoryW(\"\")",
        L"uxtheme", L"userenv", L"setupapi", L"apphelp", L"propsys",
        L"dwmapi", L"cryptbase", L"oleacc", L"clbcatq", L"version"};
    const struct {
        const char* name;
        bool hasDefaultDirectories;
        host::DllSearchLimit limit;
        std::vector<std::wstring> calls;
    } cases[] = {
        {"Windows 8 and later, 7 with KB2533623", true, host::DllSearchLimit::SystemFolderOnly,
         {L"SetDefaultDllDirectories"}},
        {"Vista, 7 without the update", false, host::DllSearchLimit::PreloadedFromSystemFolder, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDllSearchCalls calls(c.hasDefaultDirectories);
        EXPECT_EQ(host::LimitDllSearch(calls), c.limit);
        EXPECT_EQ(calls.calls, c.calls);
    }
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

// Windows' own calls on a Windows without SetDefaultDllDirectories: each DLL is then
// loaded, and from the system folder.
TEST(LimitDllSearch, TheFallbackLoadsEachFromTheSystemFolder)
{
    struct WithoutDefaultDirectories : host::WindowsDllSearchCalls {
        bool SetDefaultDirectoriesToSystemFolder() override { return false; }
    } calls;
    ASSERT_EQ(host::LimitDllSearch(calls), host::DllSearchLimit::PreloadedFromSystemFolder);
    const std::wstring system = SystemFolder();
    ASSERT_FALSE(system.empty());
    int found = 0;
    for (const wchar_t* name : host::kFallbackPreloads) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::wstring path = system + L"\\" + name + L".dll";
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;  // Wine lacks a few of Windows' DLLs: nothing there to protect
        ++found;
        HMODULE module = GetModuleHandleW((std::wstring(name) + L".dll").c_str());
        ASSERT_NE(module, nullptr) << "not loaded";
        EXPECT_EQ(lstrcmpiW(ModulePath(module).c_str(), path.c_str()), 0) << testing::PrintToString(ModulePath(module));
    }
    EXPECT_GE(found, 5);
}

std::wstring DllDirectory()
{
    wchar_t folder[MAX_PATH] = {};
    GetDllDirectoryW(MAX_PATH, folder);
    return folder;
}

// Windows' own call of the fallback: the process's DLL directory becomes the empty one,
// which Windows documents as taking the current folder out of the search. A directory
// set before shows that the call was made, since the empty one and none read back alike;
// what the empty one then does to a load by name is Windows' to show, not Wine's.
TEST(LimitDllSearch, TheFallbackEmptiesTheDllDirectory)
{
    struct WithoutDefaultDirectories : host::WindowsDllSearchCalls {
        bool SetDefaultDirectoriesToSystemFolder() override { return false; }
    } calls;
    const std::wstring system = SystemFolder();
    ASSERT_TRUE(SetDllDirectoryW(system.c_str()));
    ASSERT_EQ(DllDirectory(), system);
    ASSERT_EQ(host::LimitDllSearch(calls), host::DllSearchLimit::PreloadedFromSystemFolder);
    EXPECT_EQ(DllDirectory(), L"");
}

TEST(SystemLibrary, OwnsTheLibraryAndFindsItsFunctions)
{
    host::SystemLibrary version(L"version.dll");
    ASSERT_TRUE(version.Loaded());
    EXPECT_NE(version.Find<void (*)()>("GetFileVersionInfoSizeW"), nullptr);
    EXPECT_EQ(version.Find<void (*)()>("NoSuchFunction"), nullptr);

    host::SystemLibrary moved(std::move(version));
    EXPECT_FALSE(version.Loaded());
    EXPECT_TRUE(moved.Loaded());
    EXPECT_EQ(version.Find<void (*)()>("GetFileVersionInfoSizeW"), nullptr);

    EXPECT_FALSE(host::SystemLibrary(L"no-such-library.dll").Loaded());
}

TEST(SystemLibrary, FreesTheLibraryWhenItsLastOwnerGoes)
{
    const wchar_t* const name = L"winmm.dll";  // nothing else in this program loads it
    ASSERT_EQ(GetModuleHandleW(name), nullptr);
    {
        host::SystemLibrary first(name);
        host::SystemLibrary second(L"version.dll");
        ASSERT_NE(GetModuleHandleW(name), nullptr);
        second = std::move(first);  // version.dll's reference goes, winmm.dll's moves
        EXPECT_NE(GetModuleHandleW(name), nullptr);
    }
    EXPECT_EQ(GetModuleHandleW(name), nullptr) << "still loaded";
}

TEST(NoSystemErrorBoxes, AddsTheQuietFlagsToTheErrorMode)
{
    const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
    host::NoSystemErrorBoxes();
    const UINT after = SetErrorMode(before);
    EXPECT_EQ(after, SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

} // namespace
