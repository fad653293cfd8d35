#include "patch/Journal.h"

#include "host/HostHash.h"
#include "patch/FileWrite.h"

#include <cstring>

using VLib3::VPath;

namespace {

// The format mark; a later format gets another last byte.
constexpr unsigned char kMark[8] = {'Q', 'V', 'P', 'A', 'T', 'C', 'H', 1};
constexpr std::uint32_t kArchiveBytes = 1 + 4 + 32;
constexpr std::uint32_t kBodyBytes = sizeof kMark + 2 + kArchiveCount * kArchiveBytes;
constexpr std::uint32_t kRecordBytes = kBodyBytes + 32;

void PutSize(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetSize(const unsigned char* at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}

bool Encode(const JournalRecord& record, unsigned char (&bytes)[kRecordBytes])
{
    unsigned char* at = bytes;
    std::memcpy(at, kMark, sizeof kMark);
    at += sizeof kMark;
    *at++ = static_cast<unsigned char>(record.edition);
    *at++ = record.removeSaves ? 1 : 0;
    for (const ArchiveRecord& archive : record.archives) {
        *at++ = archive.existed ? 1 : 0;
        PutSize(at, archive.size);
        std::memcpy(at + 4, archive.sha256, 32);
        at += kArchiveBytes - 1;
    }
    unsigned char checksum[32];
    if (!host::ComputeSha256(bytes, kBodyBytes, checksum))
        return false;
    std::memcpy(at, checksum, sizeof checksum);
    return true;
}

bool Decode(const unsigned char (&bytes)[kRecordBytes], JournalRecord& record)
{
    unsigned char checksum[32];
    if (std::memcmp(bytes, kMark, sizeof kMark) != 0 || !host::ComputeSha256(bytes, kBodyBytes, checksum) ||
        std::memcmp(bytes + kBodyBytes, checksum, sizeof checksum) != 0)
        return false;
    const unsigned char* at = bytes + sizeof kMark;
    record.edition = static_cast<Edition>(*at++);
    if (*at > 1)
        return false;
    record.removeSaves = *at++ == 1;
    for (ArchiveRecord& archive : record.archives) {
        if (*at > 1)
            return false;
        archive.existed = *at++ == 1;
        archive.size = GetSize(at);
        std::memcpy(archive.sha256, at + 4, 32);
        at += kArchiveBytes - 1;
    }
    return record.edition == EditionNormal || record.edition == EditionBonus;
}

// Size and SHA-256 of a file read a chunk at a time; false when it cannot be read.
bool HashFile(FileLayer& files, const VPath& path, ArchiveRecord& record)
{
    LayerFile file(files);
    if (file.OpenToRead(path.Text()) != FileLayer::Status::Ok)
        return false;
    host::Sha256 hash;
    unsigned char chunk[16 * 1024];
    std::uint64_t size = 0;
    for (;;) {
        std::uint32_t got = 0;
        if (file.Read(chunk, sizeof chunk, &got) != FileLayer::Status::Ok || !hash.Add(chunk, got))
            return false;
        if (got == 0)
            break;
        size += got;
    }
    if (size > 0xFFFFFFFFu || !hash.Finish(record.sha256))
        return false;
    record.size = static_cast<std::uint32_t>(size);
    return true;
}

} // namespace

JournalRead ReadJournal(FileLayer& files, const VPath& path)
{
    JournalRead read;
    LayerFile file(files);
    FileLayer::Status status = file.OpenToRead(path.Text());
    if (status == FileLayer::Status::NotFound)
        return read;
    read.state = JournalState::NotARecord;
    if (status != FileLayer::Status::Ok) {
        // Opening a folder is refused: still something of that name.
        return read;
    }
    // Anyone may write a record that verifies; one the player's account did not make is
    // not this program's, nor is a link to one.
    if (files.IsLink(path.Text()) || !files.OwnedByUserOrAdministrators(path.Text()))
        return read;
    unsigned char bytes[kRecordBytes];
    std::uint32_t got = 0;
    std::uint32_t more = 0;
    unsigned char extra[1];
    while (got < kRecordBytes) {
        std::uint32_t part = 0;
        if (file.Read(bytes + got, kRecordBytes - got, &part) != FileLayer::Status::Ok || part == 0)
            return read;
        got += part;
    }
    // A longer file is no record either.
    if (file.Read(extra, 1, &more) != FileLayer::Status::Ok || more != 0)
        return read;
    if (Decode(bytes, read.record))
        read.state = JournalState::Verified;
    return read;
}

PatchResult MeasureArchive(FileLayer& files, const VPath& archive, ArchiveRecord& record)
{
    record = ArchiveRecord();
    if (!files.Exists(archive.Text()))
        return kStepDone;
    record.existed = true;
    return HashFile(files, archive, record) ? kStepDone : StepFailed(PatchFailure::Other);
}

bool HoldsRecordedBytes(FileLayer& files, const VPath& path, const ArchiveRecord& record)
{
    ArchiveRecord now;
    return record.existed && HashFile(files, path, now) && now.size == record.size &&
           std::memcmp(now.sha256, record.sha256, sizeof now.sha256) == 0;
}

bool IsRecordedCopy(FileLayer& files, const VPath& copy, const ArchiveRecord& record)
{
    return !files.IsLink(copy.Text()) && files.OwnedByUserOrAdministrators(copy.Text()) &&
           HoldsRecordedBytes(files, copy, record);
}

PatchResult WriteJournal(FileLayer& files, const PatchPaths& paths, const JournalRecord& record)
{
    unsigned char bytes[kRecordBytes];
    if (!Encode(record, bytes))
        return StepFailed(PatchFailure::Other, kPreparingName);
    PatchResult result = WriteBlockToFile(files, paths.preparing, kRecordBytes, bytes);
    if (result.Failed())
        result.fileName = kPreparingName;
    return result;
}

PatchResult BeginReplacing(FileLayer& files, const PatchPaths& paths)
{
    const host::FileStatus status = files.Move(paths.preparing.Text(), paths.replacing.Text(), false);
    return StepResult(status, status == host::FileStatus::Exists ? kReplacingName : kPreparingName);
}
