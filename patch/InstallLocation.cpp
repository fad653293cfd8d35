#include "patch/InstallLocation.h"

#include "host/HostFolders.h"
#include "patch/UninstallKey.h"

#include <cwchar>

using VLib3::VPath;

VPath FindInstallLocation()
{
    VPath location;
    LinkedPtr<UninstallKey> key = OpenUninstallKey();
    if (!key)
        return location;
    LinkedPtr<std::wstring> text = key->ReadInstallLocationText();
    // Create may raise; the text and then the key are released on the way out.
    if (text)
        location.Create(text->c_str());
    return location;
}

bool IsInsideFolder(const VPath& folder, const VPath& root)
{
    // Without a root, the walk would end at an empty parent and match it.
    if (root.IsEmpty())
        return false;
    VPath candidate = folder;
    for (;;) {
        if (candidate.IsDriveRoot())
            return false;
        // The C runtime's locale is never changed, so only A to Z fold.
        if (_wcsicmp(root.Text(), candidate.Text()) == 0)
            return true;
        if (!candidate.ToParent())
            return false;
    }
}

bool IsUnderProgramFiles(const VPath& folder)
{
    VPath programFiles(host::ProgramFilesFolder().c_str());
    return IsInsideFolder(folder, programFiles);
}

VPath GetAppDataSaveDir()
{
    VPath saveDir(host::AppDataFolder().c_str());
    saveDir.Append(L"Quorvint！");
    return saveDir;
}
