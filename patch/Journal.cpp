#include "patch/Journal.h"

#include "host/HostHash.h"
#include "patch/ArchiveSteps.h"

#include <cstring>

using VLib3::VPath;

namespace {

// The format mark; a later format gets another last byte.
constexpr unsigned char kMark[8] = {'Q', 'V', 'P', 'A', 'T', 'C', 'H', 2};
constexpr std::uint32_t kArchiveBytes = 1 + 4 + 32;
constexpr std::uint32_t kBodyBytes = sizeof kMark + 3 + 32 + kArchiveCount * kArchiveBytes;
constexpr std::uint32_t kJournalBytes = kBodyBytes + 32;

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

bool Encode(const JournalContents& journal, unsigned char (&bytes)[kJournalBytes])
{
    unsigned char* at = bytes;
    std::memcpy(at, kMark, sizeof kMark);
    at += sizeof kMark;
    *at++ = static_cast<unsigned char>(journal.edition);
    *at++ = journal.removeSaves ? 1 : 0;
    *at++ = journal.completing ? 1 : 0;
    std::memcpy(at, journal.saveFolder, sizeof journal.saveFolder);
    at += sizeof journal.saveFolder;
    for (const ArchiveMeasure& archive : journal.archives) {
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

bool Decode(const unsigned char (&bytes)[kJournalBytes], JournalContents& journal)
{
    unsigned char checksum[32];
    if (std::memcmp(bytes, kMark, sizeof kMark) != 0 || !host::ComputeSha256(bytes, kBodyBytes, checksum) ||
        std::memcmp(bytes + kBodyBytes, checksum, sizeof checksum) != 0)
        return false;
    const unsigned char* at = bytes + sizeof kMark;
    journal.edition = static_cast<Edition>(*at++);
    if (*at > 1)
        return false;
    journal.removeSaves = *at++ == 1;
    if (*at > 1)
        return false;
    journal.completing = *at++ == 1;
    std::memcpy(journal.saveFolder, at, sizeof journal.saveFolder);
    at += sizeof journal.saveFolder;
    for (ArchiveMeasure& archive : journal.archives) {
        if (*at > 1)
            return false;
        archive.existed = *at++ == 1;
        archive.size = GetSize(at);
        std::memcpy(archive.sha256, at + 4, 32);
        at += kArchiveBytes - 1;
    }
    return journal.edition == EditionNormal || journal.edition == EditionBonus;
}

} // namespace

JournalRead ReadJournal(FileLayer& files, const VPath& path)
{
    JournalRead read;
    LayerFile file(files);
    FileLayer::Status status = file.OpenToRead(path.Text());
    if (status == FileLayer::Status::NotFound)
        return read;
    read.state = JournalState::NotAJournal;
    if (status != FileLayer::Status::Ok) {
        // Opening a folder is refused: still something of that name.
        read.held = status == FileLayer::Status::InUse;
        return read;
    }
    // Anyone may write a journal that verifies; one the player's account did not make is
    // not this program's, nor is a link to one.
    if (files.KindOf(path.Text()) != host::NameKind::File || !files.OwnedByUserOrAdministrators(path.Text()))
        return read;
    unsigned char bytes[kJournalBytes];
    std::uint32_t got = 0;
    std::uint32_t more = 0;
    unsigned char extra[1];
    while (got < kJournalBytes) {
        std::uint32_t part = 0;
        if (file.Read(bytes + got, kJournalBytes - got, &part) != FileLayer::Status::Ok || part == 0)
            return read;
        got += part;
    }
    // A longer file is no journal either.
    if (file.Read(extra, 1, &more) != FileLayer::Status::Ok || more != 0)
        return read;
    if (Decode(bytes, read.contents))
        read.state = JournalState::Verified;
    return read;
}

bool SaveFolderMark(const VPath& saveDir, unsigned char (&mark)[32])
{
    const wchar_t* text = saveDir.Text();
    std::size_t length = 0;
    while (text[length])
        ++length;
    return host::ComputeSha256(text, length * sizeof(wchar_t), mark);
}

PatchResult WriteJournal(FileLayer& files, const PatchPaths& paths, const JournalContents& journal)
{
    return WriteJournalAt(files, paths.preparing, kPreparingName, journal);
}

PatchResult WriteJournalAt(FileLayer& files, const VPath& path, const wchar_t* name, const JournalContents& journal)
{
    unsigned char bytes[kJournalBytes];
    if (!Encode(journal, bytes))
        return StepFailed(PatchFailure::Other, name);
    PatchResult result = WriteBlockToFile(files, path, kJournalBytes, bytes);
    if (result.Failed())
        result.fileName = name;
    return result;
}

PatchResult BeginReplacing(FileLayer& files, const PatchPaths& paths)
{
    const host::FileStatus status = files.Move(paths.preparing.Text(), paths.replacing.Text(), false);
    return StepResult(status, status == host::FileStatus::Exists ? kReplacingName : kPreparingName);
}
