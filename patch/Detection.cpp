#include "patch/Detection.h"

#include "host/HostFileSystem.h"
#include "patch/Edition.h"
#include "patch/InstallLocation.h"
#include "support/Text.h"
#include "support/VFileStream.h"

#include <cstring>
#include <exception>
#include <string>

using VLib3::VPath;

InstallInfo DetectInstallation()
{
    InstallInfo result;
    VPath installDir = FindInstallLocation();
    if (installDir.IsEmpty())
        return result;
    VPath saveDir = IsUnderProgramFiles(installDir) ? GetAppDataSaveDir() : installDir;

    VPath archive = installDir;
    archive.Append(L"Arc04.dat");
    std::int32_t size;
    {
        VLib3::VIFStream stream;
        if (!stream.Open(archive.Text()))
            return result;
        stream.Seek(0, SEEK_END);
        size = stream.Tell();
    }
    result.installDir = installDir;
    result.saveDir = saveDir;
    result.edition = EditionFromArchiveSize(size);
    return result;
}

Detection DetectInstallationSafely()
{
    Detection detection;
    try {
        detection.info = DetectInstallation();
    } catch (const std::exception& error) {
        detection.info = InstallInfo();
        bool tooLong = std::strcmp(error.what(), "Err VPath::Create Over _MAX_PATH") == 0;
        detection.status = tooLong ? DetectPathTooLong : DetectFailed;
    }
    return detection;
}

bool CanWriteInstallDir(const VPath& dir)
{
    VLib3::PathArg folder(dir.Text());
    std::wstring created;
    if (!host::CreateTempFileIn(folder.GetWide(), L"tmp", &created))
        return false;
    // Wine reports success on a read-only folder without creating anything.
    if (!host::FileExists(created.c_str()))
        return false;
    host::DeleteFileQuietly(created.c_str());
    return true;
}
