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

template <typename Found = Detection>
Found Outcome(DetectStatus status)
{
    Found found;
    found.status = status;
    return found;
}

bool IsMissing(const VPath& path)
{
    bool readOnly = false;
    return host::ReadFileAttributes(path.Text(), &readOnly) == host::FileStatus::NotFound;
}

LocatedGame Locate()
{
    LocatedGame located;
    try {
        located.installDir = FindInstallLocation();
    } catch (const VLib3::VPathTooLong&) {
        return Outcome<LocatedGame>(DetectStatus::InstallDirTooLong);
    }
    if (located.installDir.IsEmpty())
        return located;
    located.saveDir = located.installDir;
    if (IsUnderProgramFiles(located.installDir)) {
        try {
            located.saveDir = GetAppDataSaveDir();
        } catch (const VLib3::VPathTooLong&) {
            return Outcome<LocatedGame>(DetectStatus::SaveDirTooLong);
        }
    }
    return located;
}

// Detection, with the folder that is too long named, and an archive that is there but
// cannot be opened told apart from a missing one.
Detection Detect(const LocatedGame& located)
{
    if (located.status != DetectStatus::Ok)
        return Outcome(located.status);
    const VPath& installDir = located.installDir;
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
    Detection detection;
    detection.info.installDir = located.installDir;
    detection.info.saveDir = located.saveDir;
    detection.info.edition = EditionFromArchiveSize(size);
    detection.archiveSize = size;
    return detection;
}

} // namespace

LocatedGame LocateGame()
{
    try {
        return Locate();
    } catch (const std::exception&) {
        // The support library's errors and out of memory: the folders are unknown, and
        // nothing was changed.
        return Outcome<LocatedGame>(DetectStatus::Failed);
    }
}

Detection DetectInstallation(const LocatedGame& located)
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
