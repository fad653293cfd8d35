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

Detection Locate()
{
    Detection located;
    InstallInfo& folders = located.info;
    try {
        folders.installDir = FindInstallLocation();
    } catch (const VLib3::VPathTooLong&) {
        return Outcome(DetectStatus::InstallDirTooLong);
    }
    if (folders.installDir.IsEmpty())
        return located;
    folders.saveDir = folders.installDir;
    if (IsUnderProgramFiles(folders.installDir)) {
        try {
            folders.saveDir = GetAppDataSaveDir();
        } catch (const VLib3::VPathTooLong&) {
            return Outcome(DetectStatus::SaveDirTooLong);
        }
    }
    return located;
}

// Detection, with the folder that is too long named, and an archive that is there but
// cannot be opened told apart from a missing one.
Detection Detect(const Detection& located)
{
    if (located.status != DetectStatus::Ok)
        return Outcome(located.status);
    const VPath& installDir = located.info.installDir;
    if (installDir.IsEmpty())
        return Detection();
    if (!installDir.CanAppend(kMeasuredArchive))
        return Outcome(DetectStatus::InstallDirTooLong);
    VPath archive = installDir;
    archive.Append(kMeasuredArchive);
    std::int32_t size;
    {
        VLib3::VIFStream stream;
        if (!stream.Open(archive.Text()))
            return IsMissing(archive) ? Detection() : Outcome(DetectStatus::ArchiveLocked);
        stream.Seek(0, SEEK_END);
        size = stream.Tell();
    }
    Detection detection = located;
    detection.info.edition = EditionFromArchiveSize(size);
    detection.archiveSize = size;
    return detection;
}

} // namespace

Detection LocateGame()
{
    try {
        return Locate();
    } catch (const std::exception&) {
        // The support library's errors and out of memory: the folders are unknown, and
        // nothing was changed.
        return Outcome(DetectStatus::Failed);
    }
}

Detection DetectInstallation(const Detection& located)
{
    try {
        return Detect(located);
    } catch (const std::exception&) {
        // The support library's errors and out of memory: the edition is unknown, and
        // nothing was changed.
        return Outcome(DetectStatus::Failed);
    }
}

WriteProbe ProbeWriteAccess(const VPath& dir)
{
    // Names of our own no longer than "Arc00.dat": they fit wherever the archives do.
    // One taken by a file already there says nothing, so the next is tried.
    wchar_t name[] = L"Probe0.qv";
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        name[5] = digit;
        if (!dir.CanAppend(name))
            return WriteProbe::Failed;
        VPath probe = dir;
        probe.Append(name);
        switch (host::ProbeNewFile(probe.Text())) {
        case host::FileStatus::Ok:
            return WriteProbe::Writable;
        case host::FileStatus::Exists:
            continue;
        case host::FileStatus::Denied:
            return WriteProbe::Refused;
        default:
            return WriteProbe::Failed;
        }
    }
    return WriteProbe::NamesTaken;
}
