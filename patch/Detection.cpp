#include "patch/Detection.h"

#include "patch/ArchiveSize.h"
#include "patch/Edition.h"
#include "patch/InstallLocation.h"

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
Detection Detect(const LocatedGame& located, FileLayer& files)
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
    const ArchiveSize measured = MeasureArchiveSize(files, archive);
    switch (measured.status) {
    case FileLayer::Status::Ok:
    case FileLayer::Status::Link:
        break;
    case FileLayer::Status::NotFound:
        return Detection();
    default:
        return Outcome(DetectStatus::ArchiveLocked);
    }
    Detection detection;
    detection.info.installDir = located.installDir;
    detection.info.saveDir = located.saveDir;
    detection.info.edition = measured.EditionGiven();
    detection.archiveSize = measured.bytes;
    detection.archiveIsPlainFile = measured.status == FileLayer::Status::Ok;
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

Detection DetectInstallation(const LocatedGame& located, FileLayer& files)
{
    try {
        return Detect(located, files);
    } catch (const std::exception&) {
        // The support library's errors and out of memory: the edition is unknown, and
        // nothing was changed.
        return Outcome(DetectStatus::Failed);
    }
}

WriteProbe ProbeWriteAccess(const VPath& dir, FileLayer& files)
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
        switch (files.ProbeNewFile(probe.Text())) {
        case FileLayer::Status::Ok:
            return WriteProbe::Writable;
        case FileLayer::Status::Exists:
            continue;
        case FileLayer::Status::Denied:
            return WriteProbe::Refused;
        default:
            return WriteProbe::Failed;
        }
    }
    return WriteProbe::NamesTaken;
}
