#include "patch/Detection.h"

#include "host/HostFileSystem.h"
#include "patch/Edition.h"
#include "patch/InstallLocation.h"
#include "support/VFileStream.h"

#include <exception>
#include <string>

using VLib3::VPath;

namespace {

// Detection measures this archive; the patch writes it last.
const wchar_t kMeasuredArchive[] = L"Arc04.dat";

Detection Outcome(DetectStatus status)
{
    Detection detection;
    detection.status = status;
    return detection;
}

bool IsMissing(const VPath& path)
{
    bool readOnly = false;
    return host::ReadFileAttributes(path.Text(), &readOnly) == host::FileStatus::NotFound;
}

// Detection, with the folder that is too long named, and an archive that is there but
// cannot be opened told apart from a missing one.
Detection Detect()
{
    VPath installDir;
    try {
        installDir = FindInstallLocation();
    } catch (const VLib3::VPathTooLong&) {
        return Outcome(DetectInstallDirTooLong);
    }
    if (installDir.IsEmpty())
        return Detection();
    VPath saveDir = installDir;
    if (IsUnderProgramFiles(installDir)) {
        try {
            saveDir = GetAppDataSaveDir();
        } catch (const VLib3::VPathTooLong&) {
            return Outcome(DetectSaveDirTooLong);
        }
    }

    if (!installDir.CanAppend(kMeasuredArchive))
        return Outcome(DetectInstallDirTooLong);
    VPath archive = installDir;
    archive.Append(kMeasuredArchive);
    std::int32_t size;
    {
        VLib3::VIFStream stream;
        if (!stream.Open(archive.Text()))
            return IsMissing(archive) ? Detection() : Outcome(DetectArchiveLocked);
        stream.Seek(0, SEEK_END);
        size = stream.Tell();
    }
    Detection detection;
    detection.info.installDir = installDir;
    detection.info.saveDir = saveDir;
    detection.info.edition = EditionFromArchiveSize(size);
    return detection;
}

} // namespace

InstallInfo DetectInstallation()
{
    const Detection detection = Detect();
    if (detection.status == DetectInstallDirTooLong || detection.status == DetectSaveDirTooLong)
        throw VLib3::VPathTooLong();
    return detection.info;
}

Detection DetectInstallationSafely()
{
    try {
        return Detect();
    } catch (const std::exception&) {
        return Outcome(DetectFailed);
    }
}

bool CanWriteInstallDir(const VPath& dir)
{
    // Names of our own no longer than "Arc00.dat": they fit wherever the archives do.
    // One taken by a file of the player's says nothing, so the next is tried.
    for (int n = 0; n < 10; ++n) {
        const std::wstring name = L"Probe" + std::to_wstring(n) + L".qv";
        if (!dir.CanAppend(name.c_str()))
            return false;
        VPath probe = dir;
        probe.Append(name.c_str());
        host::FileStatus status = host::ProbeNewFile(probe.Text());
        if (status != host::FileStatus::Exists)
            return status == host::FileStatus::Ok;
    }
    return false;
}
