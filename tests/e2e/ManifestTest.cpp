// The manifest the program carries, as Windows reads it from the file. Wine cannot show
// what it changes: Wine 8 draws every program at the screen's DPI and reports it
// DPI-aware with or without the declaration, so the file itself is checked.
#include "Scenario.h"

#include <string>

namespace {

std::string ManifestOf(const std::wstring& program)
{
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return "";
    std::string text;
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes)
        text.assign(static_cast<const char*>(bytes), SizeofResource(module, resource));
    FreeLibrary(module);
    return text;
}

// Sharp at 150-200 % scaling: system-aware for Vista to Windows 10 1607, per monitor (v2)
// from Windows 10 1703, which falls back to system-aware where it does not know v2.
// The execution level and the common controls stay as they were.
TEST(ManifestTest, DeclaresDpiAwarenessBesideTheFixedItems)
{
    const std::string manifest = ManifestOf(UpdateExe());
    ASSERT_FALSE(manifest.empty());
    for (const char* item : {
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
             "System</dpiAwareness>",
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""})
        EXPECT_NE(manifest.find(item), std::string::npos) << item;
}

} // namespace
