#include "patch/PatchFiles.h"

#include <cwchar>

using VLib3::VPath;

const wchar_t* const kStagedNames[kArchiveCount] = {L"Arc00.qvn", L"Arc01.qvn", L"Arc04.qvn"};
const wchar_t* const kCopyNames[kArchiveCount] = {L"Arc00.qvo", L"Arc01.qvo", L"Arc04.qvo"};
const wchar_t kPreparingName[] = L"Patch.qv1";
const wchar_t kReplacingName[] = L"Patch.qv2";
const wchar_t kLockName[] = L"Patch.qvl";

VPath ArchivePath(const VPath& installDir, const wchar_t* fileName)
{
    VPath path = installDir;
    path.Append(fileName);
    return path;
}

const wchar_t* PatchFileNameOf(const VPath& path)
{
    const wchar_t* text = path.Text();
    const wchar_t* name = std::wcsrchr(text, L'\\');
    name = name ? name + 1 : text;
    for (int i = 0; i < kArchiveCount; ++i) {
        for (const wchar_t* own : {kStagedNames[i], kCopyNames[i]})
            if (std::wcscmp(name, own) == 0)
                return own;
    }
    for (const wchar_t* own : {kPreparingName, kReplacingName, kLockName})
        if (std::wcscmp(name, own) == 0)
            return own;
    return nullptr;
}

PatchPaths PatchPathsIn(const VPath& installDir)
{
    PatchPaths paths;
    for (int i = 0; i < kArchiveCount; ++i) {
        paths.archives[i] = {ArchivePath(installDir, kArchiveNames[i]), ArchivePath(installDir, kStagedNames[i]),
                             ArchivePath(installDir, kCopyNames[i])};
    }
    paths.preparing = ArchivePath(installDir, kPreparingName);
    paths.replacing = ArchivePath(installDir, kReplacingName);
    paths.lock = ArchivePath(installDir, kLockName);
    return paths;
}
