#include "host/HostLibraries.h"

#include <windows.h>

#include <cwchar>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace host {

// Windows' own DLLs load these by name on the way to a window (the theme engine, the
// shell's property store, the window manager, the crypto base of advapi32 ...): where
// the search cannot be limited they must already be loaded, from the system folder,
// when the first of them asks.
const wchar_t* const kFallbackPreloads[10] = {
    L"uxtheme", L"userenv", L"setupapi", L"apphelp", L"propsys",
    L"dwmapi",  L"cryptbase", L"oleacc", L"clbcatq", L"version",
};

namespace {

// The file in the system folder: "<system folder>\<name>"; false when it does not fit.
bool SystemPath(const wchar_t* name, wchar_t (&path)[MAX_PATH])
{
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || length + 1 + std::wcslen(name) >= MAX_PATH)
        return false;
    path[length] = L'\\';
    lstrcpyW(path + length + 1, name);
    return true;
}

// The DLL by its full path in the system folder; the DLLs it imports are looked for in
// its own folder first. Null when it cannot be loaded.
HMODULE LoadBySystemPath(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    return SystemPath(name, path) ? LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
}

// The flag searches the system folder alone; a manifest's redirection still applies.
// Without KB2533623 the flag is refused: name the file in the system folder itself (for
// comctl32.dll that is version 5; the dialog's controls still come from version 6 through
// the manifest).
HMODULE LoadSystemLibrary(const wchar_t* name)
{
    const HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? module : LoadBySystemPath(name);
}

} // namespace

bool WindowsDllSearchCalls::SetDefaultDirectoriesToSystemFolder()
{
    // Looked up rather than imported: Vista and 7 without KB2533623 lack it.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    auto set = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    return set && set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void WindowsDllSearchCalls::RemoveCurrentFolderFromSearch()
{
    SetDllDirectoryW(L"");
}

void WindowsDllSearchCalls::LoadFromSystemFolder(const wchar_t* name)
{
    wchar_t file[MAX_PATH];
    if (std::wcslen(name) + 5 > MAX_PATH)
        return;
    lstrcpyW(file, name);
    lstrcpyW(file + std::wcslen(file), L".dll");  // lstrcpyW and wcslen are imported already; lstrcatW would be one more
    LoadBySystemPath(file);  // stays loaded for the life of the program, on purpose
}

DllSearchLimit LimitDllSearch(DllSearchCalls& calls)
{
    if (calls.SetDefaultDirectoriesToSystemFolder())
        return DllSearchLimit::SystemFolderOnly;
    // The fallback of 7-Zip's DllSecur.c: no current folder, and what Windows loads by
    // name already loaded from the system folder before any window can ask for it.
    calls.RemoveCurrentFolderFromSearch();
    for (const wchar_t* name : kFallbackPreloads)
        calls.LoadFromSystemFolder(name);
    return DllSearchLimit::PreloadedFromSystemFolder;
}

DllSearchLimit LimitDllSearchToSystemFolder()
{
    WindowsDllSearchCalls calls;
    return LimitDllSearch(calls);
}

bool LoadedModule::Close(Value module) noexcept
{
    return FreeLibrary(static_cast<HMODULE>(module)) != FALSE;
}

SystemLibrary::SystemLibrary(const wchar_t* name) : module_(LoadSystemLibrary(name)) {}

SystemLibrary::Export SystemLibrary::FindExport(const char* name) const
{
    if (!module_)
        return nullptr;
    return reinterpret_cast<Export>(GetProcAddress(static_cast<HMODULE>(module_.Get()), name));
}

} // namespace host
