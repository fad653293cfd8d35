#include "patch/InstallLocation.h"

#include "host/HostFolders.h"
#include "host/HostText.h"
#include "patch/UninstallKey.h"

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
        if (host::EqualIgnoringCase(root.Text(), candidate.Text()))
            return true;
        if (!candidate.ToParent())
            return false;
    }
}

bool IsUnderProgramFiles(const VPath& folder)
{
    // Older installers write the uninstall entry in the short form, "C:\\PROGRA~2\\Quorvint":
    // both folders are compared in their long form.
    const std::wstring programFiles = host::LongFormOf(host::ProgramFilesFolder());
    const std::wstring longFolder = host::LongFormOf(folder.Text());
    if (programFiles.size() >= VPath::kCapacity)
        return false;  // no folder of a path that long is a VPath
    if (longFolder.size() >= VPath::kCapacity)
        return IsInsideFolder(folder, VPath(programFiles.c_str()));
    return IsInsideFolder(VPath(longFolder.c_str()), VPath(programFiles.c_str()));
}

VPath GetAppDataSaveDir()
{
    VPath saveDir(host::AppDataFolder().c_str());
    saveDir.Append(L"Quorvint！");
    return saveDir;
}
