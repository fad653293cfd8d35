#include "patch/Journal.h"

#include "host/HostHash.h"
#include "patch/ArchiveSteps.h"

#include <cstring>

using VLib3::VPath;

namespace {

// The format mark; a later format gets another last byte. The earlier one, without the
// saves, is still read: a journal of it lists no save.
constexpr unsigned char kMark[8] = {'Q', 'V', 'P', 'A', 'T', 'C', 'H', 3};
constexpr unsigned char kEarlierFormat = 2;
constexpr std::uint32_t kArchiveBytes = 1 + 4 + 32;
constexpr std::uint32_t kSaveBytes = 1 + 8 + 32;
constexpr std::uint32_t kEarlierBodyBytes = sizeof kMark + 3 + 32 + kArchiveCount * kArchiveBytes;
// The saves' count, then each save found, by its slot in order: a journal is as long as its
// saves make it, and never longer than with all of them.
constexpr std::uint32_t BodyBytes(int saves)
{
    return kEarlierBodyBytes + 1 + static_cast<std::uint32_t>(saves) * kSaveBytes;
}
constexpr std::uint32_t kJournalBytes = BodyBytes(kSaveSlots) + 32;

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

void PutLongSize(unsigned char* at, std::uint64_t value)
{
    PutSize(at, static_cast<std::uint32_t>(value));
    PutSize(at + 4, static_cast<std::uint32_t>(value >> 32));
}

std::uint64_t GetLongSize(const unsigned char* at)
{
    return GetSize(at) | static_cast<std::uint64_t>(GetSize(at + 4)) << 32;
}

// Into `bytes`, its length into *length.
bool Encode(const JournalContents& journal, unsigned char (&bytes)[kJournalBytes], std::uint32_t* length)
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
    const int saves = journal.saves.Count();
    *at++ = static_cast<unsigned char>(saves);
    for (int slot = 0; slot < kSaveSlots; ++slot) {
        if (!journal.saves.found[slot])
            continue;
        *at++ = static_cast<unsigned char>(slot);
        PutLongSize(at, journal.saves.bytes[slot].size);
        std::memcpy(at + 8, journal.saves.bytes[slot].sha256, 32);
        at += kSaveBytes - 1;
    }
    unsigned char checksum[32];
    if (!host::ComputeSha256(bytes, BodyBytes(saves), checksum))
        return false;
    std::memcpy(at, checksum, sizeof checksum);
    *length = BodyBytes(saves) + 32;
    return true;
}

// `length` bytes of a journal of either format.
bool Decode(const unsigned char* bytes, std::uint32_t length, JournalContents& journal)
{
    if (length < sizeof kMark || std::memcmp(bytes, kMark, sizeof kMark - 1) != 0)
        return false;
    const bool earlier = bytes[sizeof kMark - 1] == kEarlierFormat;
    if (!earlier && bytes[sizeof kMark - 1] != kMark[sizeof kMark - 1])
        return false;
    const int saves = earlier || length <= kEarlierBodyBytes ? 0 : bytes[kEarlierBodyBytes];
    if (saves > kSaveSlots)
        return false;
    const std::uint32_t body = earlier ? kEarlierBodyBytes : BodyBytes(saves);
    unsigned char checksum[32];
    if (length != body + 32 || !host::ComputeSha256(bytes, body, checksum) ||
        std::memcmp(bytes + body, checksum, sizeof checksum) != 0)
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
    journal.saves = FoundSaves();
    at += earlier ? 0 : 1;
    // Each slot once, in order.
    for (int i = 0, last = -1; i < saves; ++i) {
        const int slot = *at++;
        if (slot <= last || slot >= kSaveSlots)
            return false;
        last = slot;
        journal.saves.found[slot] = true;
        journal.saves.bytes[slot].size = GetLongSize(at);
        std::memcpy(journal.saves.bytes[slot].sha256, at + 8, 32);
        at += kSaveBytes - 1;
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
    // Read no further than one byte past the longest journal: a longer file is no journal.
    unsigned char bytes[kJournalBytes + 1];
    std::uint32_t got = 0;
    while (got < sizeof bytes) {
        std::uint32_t part = 0;
        if (file.Read(bytes + got, sizeof bytes - got, &part) != FileLayer::Status::Ok || part > sizeof bytes - got)
            return read;
        if (part == 0)
            break;
        got += part;
    }
    if (Decode(bytes, got, read.contents))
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
    std::uint32_t length = 0;
    if (!Encode(journal, bytes, &length))
        return StepFailed(PatchFailure::Other, name);
    PatchResult result = WriteBlockToFile(files, path, length, bytes);
    if (result.Failed())
        result.fileName = name;
    return result;
}

PatchResult BeginReplacing(FileLayer& files, const PatchPaths& paths)
{
    const host::FileStatus status = files.Move(paths.preparing.Text(), paths.replacing.Text(), false);
    return StepResult(status, status == host::FileStatus::Exists ? kReplacingName : kPreparingName);
}
