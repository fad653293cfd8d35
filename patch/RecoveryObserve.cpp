#include "patch/RecoveryObserve.h"

#include "host/HostHash.h"
#include "patch/ArchiveSize.h"

#include <cstring>

using VLib3::VPath;

namespace {

bool AllZeros(const unsigned char* bytes, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

Payload PayloadOf(Edition edition, int archive, const PayloadLookup& lookup)
{
    const PayloadSet* set = FindPayloadSet(edition);
    return set ? lookup(set->entries[archive].payloadId) : Payload();
}

// The edition is what "Arc04.dat" holds: its payload, or an edition's old size, as
// detection measures it. The archive as seen against that edition's payload goes into
// `seen`.
Edition EditionOf(FileLayer& files, const VPath& measured, const PayloadLookup& lookup, SeenFile& seen)
{
    const int last = kArchiveCount - 1;
    const ArchiveSize size = MeasureArchiveSize(files, measured);
    const Edition bySize = size.EditionGiven();
    Edition edition = EditionUnknown;
    switch (bySize) {
    case EditionNormal:
    case EditionNormalPatched:
        edition = EditionNormal;
        break;
    case EditionBonus:
    case EditionBonusPatched:
        edition = EditionBonus;
        break;
    default:
        seen.kind = size.kind;
        return EditionUnknown;
    }
    seen = SeeFile(files, measured, PayloadOf(edition, last, lookup), nullptr, false);
    // A patched size proves nothing without the payload's bytes; and a file that changed
    // since it was measured is of no edition.
    const bool patched = bySize == EditionNormalPatched || bySize == EditionBonusPatched;
    if (!seen.whole || seen.size != size.bytes || seen.payload != patched)
        return EditionUnknown;
    return edition;
}

// A plain file that was not read through may be held by another program: the game,
// a virus scanner, a backup. Its name, or null.
const wchar_t* HeldName(FileLayer& files, const VPath& path, const SeenFile& seen, const wchar_t* name)
{
    if (seen.held)
        return name;
    if (seen.kind != host::NameKind::File || seen.whole)
        return nullptr;
    LayerFile file(files);
    return file.OpenToRead(path.Text()) == FileLayer::Status::InUse ? name : nullptr;
}

// The first name of the snapshot that another program holds, or null.
const wchar_t* FirstHeld(FileLayer& files, const PatchPaths& paths, const RecoverySnapshot& seen)
{
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchivePaths& archive = paths.archives[i];
        const wchar_t* held = HeldName(files, archive.target, seen.archives[i], kArchiveNames[i]);
        held = held ? held : HeldName(files, archive.staged, seen.staged[i], kStagedNames[i]);
        held = held ? held : HeldName(files, archive.copy, seen.copies[i], kCopyNames[i]);
        if (held)
            return held;
    }
    const VPath* journals[kJournalNames] = {&paths.preparing, &paths.replacing};
    const wchar_t* names[kJournalNames] = {kPreparingName, kReplacingName};
    for (int j = 0; j < kJournalNames; ++j) {
        if (seen.journals[j] != JournalState::NotAJournal)
            continue;
        LayerFile file(files);
        if (file.OpenToRead(journals[j]->Text()) == FileLayer::Status::InUse)
            return names[j];
    }
    return nullptr;
}

// Names free to a look that a creation finds taken: Wine neither lists nor opens a link
// to nothing, only a creation under its name meets it. Tried only where a patch is to be
// ended, so that a start with nothing of the patch's makes no file but its lock. A
// creation refused otherwise (a full disk, a folder that takes no new files) tells
// nothing of the name and is left to the step that meets it.
void SeeLinksToNothing(FileLayer& files, const PatchPaths& paths, RecoverySnapshot& seen)
{
    if (!seen.SomethingToEnd())
        return;
    const auto taken = [&](const VPath& path) {
        const FileLayer::Status probed = files.ProbeNewFile(path.Text());
        return probed == FileLayer::Status::Exists || probed == FileLayer::Status::Link;
    };
    for (int i = 0; i < kArchiveCount; ++i) {
        if (!seen.staged[i].Exists() && taken(paths.archives[i].staged))
            seen.staged[i].kind = host::NameKind::Link;
        if (!seen.copies[i].Exists() && taken(paths.archives[i].copy))
            seen.copies[i].kind = host::NameKind::Link;
    }
    const VPath* journals[kJournalNames] = {&paths.preparing, &paths.replacing};
    for (int j = 0; j < kJournalNames; ++j)
        if (seen.journals[j] == JournalState::None && taken(*journals[j]))
            seen.journals[j] = JournalState::NotAJournal;
}

} // namespace

bool RecoverySnapshot::SomethingToEnd() const
{
    int fresh = 0;
    for (const SeenFile& archive : archives)
        fresh += archive.payload ? 1 : 0;
    if (lockInTheWay || (fresh > 0 && fresh < kArchiveCount))
        return true;
    for (int i = 0; i < kArchiveCount; ++i)
        if (staged[i].Exists() || copies[i].Exists())
            return true;
    return journals[kPreparing] != JournalState::None || journals[kReplacing] != JournalState::None;
}

SeenFile SeeFile(FileLayer& files, const VPath& path, const Payload& payload, const ArchiveMeasure* record, bool hash)
{
    SeenFile seen;
    seen.kind = files.KindOf(path.Text());
    if (seen.kind != host::NameKind::File)
        return seen;
    seen.owned = files.OwnedByUserOrAdministrators(path.Text());
    // Nothing longer proves anything: one byte more shows a longer file, and a file that
    // never ends (a device) is read no further.
    std::uint32_t limit = payload.data ? payload.size : 0;
    // A journal that records an archive longer than any the patch measures is none of
    // ours: its word takes the read no further.
    if (record && record->existed && record->size > limit && record->size <= kLargestArchive)
        limit = record->size;
    const auto* expected = static_cast<const unsigned char*>(payload.data);
    bool prefix = expected != nullptr;
    bool zeros = true;
    host::Sha256 sha;
    std::uint64_t size = 0;
    auto take = [&](const unsigned char* bytes, std::uint32_t count, std::uint64_t offset) {
        if (prefix && std::memcmp(bytes, expected + offset, count) != 0)
            prefix = false;
        zeros = zeros && AllZeros(bytes, count);
        return !hash || sha.Add(bytes, count);
    };
    FileLayer::Status failed = FileLayer::Status::Ok;
    if (!ReadBounded(files, path, limit, &size, take, &failed)) {
        seen.held = failed == FileLayer::Status::InUse;
        return seen;
    }
    if (hash && !sha.Finish(seen.sha256))
        return seen;
    seen.whole = true;
    seen.size = static_cast<std::uint32_t>(size);
    seen.payload = prefix && seen.size == payload.size;
    seen.partOfPayload = expected && (prefix || zeros) && seen.size <= payload.size;
    seen.recorded = record && record->existed && hash && seen.size == record->size &&
                    std::memcmp(seen.sha256, record->sha256, sizeof seen.sha256) == 0;
    return seen;
}

RecoverySnapshot ObserveRecovery(FileLayer& files, const PatchPaths& paths, const VPath& saveDir,
                                 const PayloadLookup& lookup, bool lockInTheWay)
{
    RecoverySnapshot seen;
    seen.lockInTheWay = lockInTheWay;
    const int last = kArchiveCount - 1;
    seen.edition = EditionOf(files, paths.archives[last].target, lookup, seen.archives[last]);
    if (seen.edition == EditionUnknown) {
        // Nothing to compare with: only what each name is.
        for (int i = 0; i < kArchiveCount; ++i) {
            seen.staged[i].kind = files.KindOf(paths.archives[i].staged.Text());
            seen.copies[i].kind = files.KindOf(paths.archives[i].copy.Text());
        }
        const VPath* journals[kJournalNames] = {&paths.preparing, &paths.replacing};
        for (int j = 0; j < kJournalNames; ++j)
            seen.journals[j] = files.KindOf(journals[j]->Text()) == host::NameKind::None ? JournalState::None
                                                                                          : JournalState::NotAJournal;
        for (int i = 0; i < last; ++i)
            seen.archives[i].kind = files.KindOf(paths.archives[i].target.Text());
        SeeLinksToNothing(files, paths, seen);
        seen.held = FirstHeld(files, paths, seen);
        return seen;
    }
    JournalRead read[kJournalNames] = {ReadJournal(files, paths.preparing), ReadJournal(files, paths.replacing)};
    for (int j = 0; j < kJournalNames; ++j) {
        // A journal of another edition came with a folder of another installation.
        if (read[j].state == JournalState::Verified && read[j].contents.edition != seen.edition)
            read[j].state = JournalState::NotAJournal;
        seen.journals[j] = read[j].state;
    }
    seen.journal = seen.journals[kReplacing] == JournalState::Verified   ? kReplacing
                   : seen.journals[kPreparing] == JournalState::Verified ? kPreparing
                                                                          : -1;
    const JournalContents* journal = nullptr;
    if (seen.journal >= 0) {
        seen.contents = read[seen.journal].contents;
        journal = &seen.contents;
        unsigned char mark[32];
        seen.saveFolderMatches = SaveFolderMark(saveDir, mark) &&
                                 std::memcmp(mark, journal->saveFolder, sizeof mark) == 0;
    }
    for (int i = 0; i < kArchiveCount; ++i) {
        const ArchivePaths& archive = paths.archives[i];
        const Payload payload = PayloadOf(seen.edition, i, lookup);
        // The journal keeps no bytes of the last archive, which is never copied.
        const ArchiveMeasure* record = journal && i < last ? &journal->archives[i] : nullptr;
        // Hashed only to be compared with the journal's record.
        if (i < last)
            seen.archives[i] = SeeFile(files, archive.target, payload, record, record != nullptr);
        else
            seen.archives[i].recorded = journal && journal->archives[i].existed &&
                                        seen.archives[i].kind == host::NameKind::File && !seen.archives[i].payload;
        seen.staged[i] = SeeFile(files, archive.staged, payload, nullptr, false);
        // Only the bytes a journal gives prove a copy: with none it is not read at all.
        if (record)
            seen.copies[i] = SeeFile(files, archive.copy, Payload(), record, true);
        else
            seen.copies[i].kind = files.KindOf(archive.copy.Text());
    }
    SeeLinksToNothing(files, paths, seen);
    seen.held = FirstHeld(files, paths, seen);
    return seen;
}
