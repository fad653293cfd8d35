// A game installation for Update.exe to find: its registry entry, archives and saves.
#pragma once
#include "tests/common/TestFiles.h"
#include "tests/common/UninstallRegistry.h"

#include <string>
#include <vector>

inline constexpr unsigned kNormalSize = 2017333;
inline constexpr unsigned kBonusSize = 2017084;
inline constexpr unsigned kNormalPatchedSize = 2025242;
inline constexpr unsigned kBonusPatchedSize = 2025515;

// The numbered saves a sample installation holds, and files beside them that stay.
extern const std::vector<std::wstring> kSaveFiles;
extern const std::vector<std::wstring> kOtherFiles;

std::wstring Join(const std::wstring& folder, const std::wstring& name);
void WriteFileOfSize(const std::wstring& path, unsigned size);
void MakeFolders(const std::wstring& path);

// The files of a sample installation: "Arc00.dat" (1000 bytes), "Arc01.dat" (6000 bytes)
// and "Arc04.dat" of arc04Size bytes in dir, the saves and other files in saveDir.
void CreateSampleFiles(const std::wstring& dir, const std::wstring& saveDir, unsigned arc04Size);

// A sample installation in a fresh folder below `parent`: "Arc00.dat", "Arc01.dat" and
// "Arc04.dat" of arc04Size bytes, the saves and other files in saveDir, and the registry
// entry. The folder and the entry go with the object.
class SampleInstallation {
public:
    SampleInstallation(const std::wstring& parent, unsigned arc04Size, const std::wstring& saveDir = L"");
    ~SampleInstallation();
    SampleInstallation(const SampleInstallation&) = delete;
    SampleInstallation& operator=(const SampleInstallation&) = delete;

    const std::wstring& Dir() const { return dir_; }
    const std::wstring& SaveDir() const { return saveDir_; }
    long long ArchiveSize(const wchar_t* name) const { return FileSize(Join(dir_, name)); }

private:
    std::wstring dir_;
    std::wstring saveDir_;
};

// A fresh empty folder below the temporary folder, for one test.
std::wstring FreshTempFolder();
