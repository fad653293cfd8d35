#include "patch/SaveData.h"
#include "support/Text.h"

#include <exception>
#include <string>

using VLib3::VPath;

namespace {

void RemoveSaveFile(FileLayer& files, const VPath& saveDir, const std::string& name)
{
    const std::wstring wideName = VLib3::ToWide(name);
    // Past 259 characters: a deep install folder that is also the save folder.
    if (!saveDir.CanAppend(wideName.c_str()))
        return;
    VPath path = saveDir;
    path.Append(wideName.c_str());
    files.Remove(path.Text());
}

} // namespace

void DeleteSaveData(const InstallInfo& info, FileLayer& files)
{
    try {
        for (int n = 0; n < 100; ++n) {
            RemoveSaveFile(files, info.saveDir, VLib3::StrFormat("save%02d.dat", n));
            RemoveSaveFile(files, info.saveDir, VLib3::StrFormat("Qsave%02d.dat", n));
        }
    } catch (const std::exception&) {
        // Out of memory for a name: the patch is in, and what save removal came to is
        // never examined.
    }
}
