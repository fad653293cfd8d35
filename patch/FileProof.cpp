#include "patch/FileProof.h"

#include "host/HostHash.h"

#include <cstring>

using VLib3::VPath;

namespace {

// Size and SHA-256 of a whole file; false when it cannot be read.
bool HashFile(FileLayer& files, const VPath& path, ArchiveMeasure& measure)
{
    host::Sha256 hash;
    std::uint64_t size = 0;
    if (!ReadBounded(files, path, kLargestArchive, &size,
                     [&](const unsigned char* bytes, std::uint32_t count, std::uint64_t) {
                         return hash.Add(bytes, count);
                     }) ||
        !hash.Finish(measure.sha256))
        return false;
    measure.size = static_cast<std::uint32_t>(size);
    return true;
}

} // namespace

bool ReadBounded(FileLayer& files, const VPath& path, std::uint64_t limit, ChunkReader& reader, std::uint64_t* size,
                 FileLayer::Status* failed)
{
    FileLayer::Status unused;
    FileLayer::Status& status = failed ? *failed : unused;
    FileLayer::Handle file;
    status = files.OpenToRead(path.Text(), file);
    return status == FileLayer::Status::Ok && ReadBounded(files, file, limit, reader, size, &status);
}

bool ReadBounded(FileLayer& files, FileLayer::Handle& file, std::uint64_t limit, ChunkReader& reader,
                 std::uint64_t* size, FileLayer::Status* failed)
{
    FileLayer::Status unused;
    FileLayer::Status& status = failed ? *failed : unused;
    status = FileLayer::Status::Ok;
    if (limit > kLargestArchive)
        limit = kLargestArchive;
    unsigned char chunk[16 * 1024];
    std::uint64_t offset = 0;
    for (;;) {
        // One byte past the limit is asked for, to see a longer file.
        const std::uint64_t room = limit + 1 - offset;
        const std::uint32_t want = room < sizeof chunk ? static_cast<std::uint32_t>(room) : sizeof chunk;
        std::uint32_t got = 0;
        status = files.Read(file, chunk, want, &got);
        if (status != FileLayer::Status::Ok)
            return false;
        if (got > want)
            return false;
        if (got == 0)
            break;
        if (offset + got > limit || !reader.Take(chunk, got, offset))
            return false;
        offset += got;
    }
    *size = offset;
    return true;
}

namespace {

// Takes only chunks that match the bytes expected at their offset.
struct Matching final : ChunkReader {
    explicit Matching(const void* data) : expected(static_cast<const unsigned char*>(data)) {}
    bool Take(const unsigned char* bytes, std::uint32_t count, std::uint64_t offset) override
    {
        return std::memcmp(bytes, expected + offset, count) == 0;
    }
    const unsigned char* expected;
};

} // namespace

bool FileHolds(FileLayer& files, const VPath& path, std::uint32_t size, const void* data)
{
    Matching matching(data);
    std::uint64_t read = 0;
    return ReadBounded(files, path, size, matching, &read) && read == size;
}

bool FileHolds(LayerFile& file, std::uint32_t size, const void* data)
{
    Matching matching(data);
    std::uint64_t read = 0;
    return ReadBounded(file.Layer(), file.Opened(), size, matching, &read) && read == size;
}

PatchResult MeasureArchive(FileLayer& files, const VPath& archive, ArchiveMeasure& measure)
{
    measure = ArchiveMeasure();
    if (!files.Exists(archive.Text()))
        return kStepDone;
    measure.existed = true;
    return HashFile(files, archive, measure) ? kStepDone : StepFailed(PatchFailure::Other);
}

bool HoldsMeasuredBytes(FileLayer& files, const VPath& path, const ArchiveMeasure& measure)
{
    ArchiveMeasure now;
    return measure.existed && HashFile(files, path, now) && now.size == measure.size &&
           std::memcmp(now.sha256, measure.sha256, sizeof now.sha256) == 0;
}

bool IsOwnCopy(FileLayer& files, const VPath& copy, const ArchiveMeasure& before)
{
    return files.KindOf(copy.Text()) == host::NameKind::File && files.OwnedByUserOrAdministrators(copy.Text()) &&
           HoldsMeasuredBytes(files, copy, before);
}
