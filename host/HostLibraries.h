#pragma once
#include "host/HostOwned.h"

// DLLs from the system folder only. Players run the patch from a Downloads folder, where
// a web page may have left a DLL named after one that Windows loads by name.
//
// What protects the program, and where:
// - Before its first line: it imports only Windows' known DLLs (checked by
//   scripts/release/check-artefacts.sh), which Windows always maps from the system folder, and
//   whose own imports are known DLLs too. Everything else is loaded after the limit.
// - Windows 8 and later, and Vista SP2 / 7 with KB2533623: SetDefaultDllDirectories
//   makes every later load, the program's and those of Windows' own DLLs, search the
//   system folder only (Common Controls 6 comes from the side-by-side store that the
//   manifest names).
// - Vista and 7 without that update: the current folder is taken out of the search
//   (SetDllDirectoryW(L"")) and the DLLs that Windows' own DLLs are known to load by name
//   (kFallbackPreloads) are loaded at once by their full system path, so that a later
//   load by name finds them loaded. A DLL that Windows loads by name and that is not in
//   that list is still looked for beside the program first there; LoadSystemLibrary
//   itself always names the system folder.
namespace host {

// How the search was limited on this Windows.
enum class DllSearchLimit {
    SystemFolderOnly,        // SetDefaultDllDirectories took effect
    PreloadedFromSystemFolder,  // it is missing: the fallback above
};

// The names that the fallback loads by full system path (without ".dll"): those that
// Windows' own DLLs load by name on the way to a dialog, after 7-Zip's C/DllSecur.c.
extern const wchar_t* const kFallbackPreloads[10];

// The Windows calls the limit is made of: the program passes Windows' own, a test fakes
// them to take the path of a Windows without SetDefaultDllDirectories.
class DllSearchCalls {
public:
    virtual ~DllSearchCalls() = default;
    // SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); false where it is missing
    // or refused.
    virtual bool SetDefaultDirectoriesToSystemFolder() = 0;
    virtual void RemoveCurrentFolderFromSearch() = 0;           // SetDllDirectoryW(L"")
    virtual void LoadFromSystemFolder(const wchar_t* name) = 0;  // by full path; kept loaded
};

// Limits the DLL search of every later load, as said above. Call it first thing, before
// any window or dialog exists.
DllSearchLimit LimitDllSearch(DllSearchCalls& calls);
DllSearchLimit LimitDllSearchToSystemFolder();  // with Windows' own calls

// Windows' own calls.
class WindowsDllSearchCalls : public DllSearchCalls {
public:
    bool SetDefaultDirectoriesToSystemFolder() override;
    void RemoveCurrentFolderFromSearch() override;
    void LoadFromSystemFolder(const wchar_t* name) override;
};

// A loaded DLL (an HMODULE): FreeLibrary.
struct LoadedModule {
    using Value = void*;
    static bool Close(Value module) noexcept;
};

// A DLL loaded from the system folder, freed when its owner goes.
class SystemLibrary {
public:
    // The named DLL (a bare file name such as L"bcrypt.dll") from the system folder, and
    // the DLLs it needs from there too; a name the manifest redirects (comctl32.dll) comes
    // from the side-by-side store. Not loaded when it cannot be.
    explicit SystemLibrary(const wchar_t* name);

    bool Loaded() const { return module_.IsOpen(); }

    // An exported function as its own type (Function is a pointer to a function); null
    // when the library is not loaded or lacks it.
    template <typename Function>
    Function Find(const char* name) const
    {
        return reinterpret_cast<Function>(FindExport(name));
    }

private:
    using Export = void (*)();
    Export FindExport(const char* name) const;

    Owned<LoadedModule> module_;
};

} // namespace host
