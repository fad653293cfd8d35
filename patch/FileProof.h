#pragma once
#include "patch/FileLayer.h"
#include "patch/PatchResult.h"
#include "patch/PayloadCatalogue.h"
#include "support/VPath.h"

#include <cstdint>

// What a file's bytes prove: whether it holds a payload, or the size and SHA-256 of an
// archive as it was measured before the patch. A file is read from its start a chunk at
// a time, once, and never further than the largest size that could still prove
// something, so that a file without end (a device) is not read through. A file that
// cannot be read proves nothing.

// The longest file the patch measures, and so the furthest any read of the patch or of
// its recovery goes, whatever a journal claims. The game's archives are about 2 MiB; one
// of 64 MiB is no archive of this game, and reading that far at a start still takes
// well under a second, where a journal's word could have it read gigabytes first.
constexpr std::uint32_t kLargestArchive = 64u * 1024 * 1024;

// An archive's size and SHA-256, as MeasureArchive finds it.
struct ArchiveMeasure {
    bool existed = false;
    std::uint32_t size = 0;
    unsigned char sha256[32] = {};
};

// Takes the chunks of a bounded read in order; false stops the read as a failure.
class ChunkReader {
public:
    virtual bool Take(const unsigned char* bytes, std::uint32_t count, std::uint64_t offset) = 0;

protected:
    ~ChunkReader() = default;
};

// Reads path to its end into `reader`: its size into *size. False when it cannot be
// opened or read, is longer than `limit` bytes or than kLargestArchive, or the reader
// refused a chunk; then *failed, where given, is what the file layer answered (Ok when
// it was the length or the reader).
bool ReadBounded(FileLayer& files, const VLib3::VPath& path, std::uint64_t limit, ChunkReader& reader,
                 std::uint64_t* size, FileLayer::Status* failed = nullptr);

// The same, of a file the caller opened, read from where it stands (its start).
bool ReadBounded(FileLayer& files, FileLayer::Handle& file, std::uint64_t limit, ChunkReader& reader,
                 std::uint64_t* size, FileLayer::Status* failed = nullptr);

template <typename Source, typename Fn>
bool ReadBounded(FileLayer& files, Source&& source, std::uint64_t limit, std::uint64_t* size, Fn take,
                 FileLayer::Status* failed = nullptr)
{
    struct Reader final : ChunkReader {
        explicit Reader(Fn& f) : f_(f) {}
        bool Take(const unsigned char* bytes, std::uint32_t count, std::uint64_t offset) override
        {
            return f_(bytes, count, offset);
        }
        Fn& f_;
    } reader(take);
    return ReadBounded(files, source, limit, reader, size, failed);
}

// True when the file holds exactly these bytes, length included.
bool FileHolds(FileLayer& files, const VLib3::VPath& path, std::uint32_t size, const void* data);
// The same of an open file, read from where it stands to its end.
bool FileHolds(LayerFile& file, std::uint32_t size, const void* data);
inline bool FileHolds(FileLayer& files, const VLib3::VPath& path, const Payload& payload)
{
    return payload.data && FileHolds(files, path, payload.size, payload.data);
}

// The archive as it is now into `measure`: existed false when there is none. Fails for
// one longer than kLargestArchive, which is no archive of this game.
PatchResult MeasureArchive(FileLayer& files, const VLib3::VPath& archive, ArchiveMeasure& measure);
// True when the file has the size and SHA-256 of `measure`, of an archive that existed.
bool HoldsMeasuredBytes(FileLayer& files, const VLib3::VPath& path, const ArchiveMeasure& measure);
// A copy the patch may put back: no link, the bytes the journal gives, and where Windows
// can say, owned by the user or the Administrators, since anyone may plant a copy with
// the right bytes.
bool IsOwnCopy(FileLayer& files, const VLib3::VPath& copy, const ArchiveMeasure& before);
