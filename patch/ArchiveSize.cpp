#include "patch/ArchiveSize.h"

using Status = FileLayer::Status;

Edition ArchiveSize::EditionGiven() const
{
    return status == Status::Ok ? EditionFromArchiveSize(bytes) : EditionUnknown;
}

ArchiveSize MeasureArchiveSize(FileLayer& files, const VLib3::VPath& archive)
{
    ArchiveSize measured;
    measured.kind = files.KindOf(archive.Text());
    switch (measured.kind) {
    case host::NameKind::None:
        return measured;
    case host::NameKind::File:
        break;
    default:
        // Whatever a link points to is not the game's archive, and opening a name whose
        // kind cannot be told could follow one.
        measured.status = Status::Link;
        return measured;
    }
    LayerFile file(files);
    // The open looks again: a link put in its place since is not followed either.
    measured.status = file.OpenToRead(archive.Text());
    if (measured.status == Status::Ok)
        measured.status = file.SizeOf(&measured.bytes);
    return measured;
}
