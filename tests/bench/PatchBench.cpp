// Patch speed, its breakdown, detection speed and memory use of the engine, each against
// the plainest way to do the same work with Windows calls, measured side by side.
#include "BenchSupport.h"
#include "host/HostHash.h"
#include "host/HostLibraries.h"
#include "patch/Detection.h"
#include "patch/InstallLocation.h"
#include "patch/Patch.h"
#include "patch/PatchRecovery.h"
#include "patch/PayloadIntegrity.h"
#include "patch/SaveData.h"
#include "tests/common/GameInfo.h"
#include "tests/common/Installation.h"
#include "tests/common/TestFileLayers.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 11;

// All 200 saves beside the archives, as a long-played installation has them.
void AddAllSaves(const std::wstring& saveDir)
{
    WriteSaveFiles(saveDir, AllSaveNames());
}

InstallInfo InfoFor(const std::wstring& dir)
{
    return InstallInfoOf(dir, dir, EditionNormal);
}

// The plain durable write: create, write, flush, close, rename into place.
bool PlainWrite(const std::wstring& dir)
{
    const PayloadSet* set = FindPayloadSet(EditionNormal);
    for (const PayloadEntry& entry : set->entries) {
        const Payload payload = FindPayload(entry.payloadId);
        const std::wstring target = Join(dir, entry.fileName);
        const std::wstring staged = target + L".tmp";
        HANDLE file = CreateFileW(staged.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        bool ok = WriteFile(file, payload.data, payload.size, &written, nullptr) && written == payload.size;
        ok = FlushFileBuffers(file) && ok;
        ok = CloseHandle(file) && ok;
        if (!ok || !MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
    }
    return true;
}

// The same work as ApplyPatch without its safety: the plain write, then the saves deleted.
bool PlainWriteAndRemoveSaves(const std::wstring& dir)
{
    const bool ok = PlainWrite(dir);
    for (const std::wstring& name : AllSaveNames())
        DeleteFileW(Join(dir, name).c_str());
    return ok;
}

// The same, with the least that the saves' safety asks of any program: each save read
// once before the first write (a save may go only with the bytes it had then), then
// deleted by name. No check of what the name is, no hash, no journal.
bool PlainWriteReadingSavesFirst(const std::wstring& dir)
{
    for (const std::wstring& name : AllSaveNames()) {
        HANDLE file = CreateFileW(Join(dir, name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        char bytes[16 * 1024];
        DWORD got = 0;
        while (ReadFile(file, bytes, sizeof bytes, &got, nullptr) && got > 0) {
        }
        CloseHandle(file);
    }
    return PlainWriteAndRemoveSaves(dir);
}

struct Phases {
    double rest = 0, writing = 0, readingBack = 0, measuring = 0, journal = 0, replacing = 0, saveListing = 0,
           saveRemoval = 0;
    double Total() const
    {
        return rest + writing + readingBack + measuring + journal + replacing + saveListing + saveRemoval;
    }
};

// The real files, each call's time added to the phase of the patch that makes it, known
// by the call and the file's name: ApplyPatch itself is timed, not a replay of its steps.
// What no file call takes (the payload check, the checks before writing, looking at the
// disk, the engine's own work) is the rest.
class TimingFiles : public ForwardingFiles {
public:
    explicit TimingFiles(Phases& phases) : phases_(phases) {}

    Status CreateNew(const wchar_t* path, Handle& file) override
    {
        return Timed(Written(path), [&] { return ForwardingFiles::CreateNew(path, file); });
    }
    Status Write(Handle& file, const void* data, std::uint32_t size) override
    {
        return Timed(Written(PathOf(file)), [&] { return ForwardingFiles::Write(file, data, size); });
    }
    Status FlushToReadBack(Handle& file) override
    {
        return Timed(Written(PathOf(file)), [&] { return ForwardingFiles::FlushToReadBack(file); });
    }
    Status OpenToRead(const wchar_t* path, Handle& file) override
    {
        return Timed(ReadFrom(path), [&] { return ForwardingFiles::OpenToRead(path, file); });
    }
    Status Read(Handle& file, void* buffer, std::uint32_t count, std::uint32_t* got) override
    {
        return Timed(ReadFrom(PathOf(file)), [&] { return ForwardingFiles::Read(file, buffer, count, got); });
    }
    Status CopyToNew(const wchar_t* source, const wchar_t* target) override
    {
        return Timed(&Phases::journal, [&] { return ForwardingFiles::CopyToNew(source, target); });
    }
    Status Move(const wchar_t* source, const wchar_t* target, bool replace) override
    {
        return Timed(&Phases::replacing, [&] { return ForwardingFiles::Move(source, target, replace); });
    }
    Status Remove(const wchar_t* path) override
    {
        // The patch files go with the replace; any other file removed is a save.
        return Timed(PatchFile(path) ? &Phases::replacing : &Phases::saveRemoval,
                     [&] { return ForwardingFiles::Remove(path); });
    }

    Status RemoveIfHolds(const wchar_t* path, const host::FileBytes& bytes) override
    {
        return Timed(&Phases::saveRemoval, [&] { return ForwardingFiles::RemoveIfHolds(path, bytes); });
    }
    bool HoldFolder(const wchar_t* path, Folder& folder) override
    {
        bool held = false;
        Timed(&Phases::saveListing, [&] {
            held = ForwardingFiles::HoldFolder(path, folder);
            return Status::Ok;
        });
        return held;
    }
    Status OpenToRemove(const Folder& folder, const wchar_t* path, Handle& file) override
    {
        return Timed(&Phases::saveListing, [&] { return ForwardingFiles::OpenToRemove(folder, path, file); });
    }
    Status RemoveOpen(Handle& file, const wchar_t* path, std::uint64_t size) override
    {
        return Timed(&Phases::saveRemoval, [&] { return ForwardingFiles::RemoveOpen(file, path, size); });
    }
    Status ListFolder(const wchar_t* pattern, host::FolderVisitor& visitor) override
    {
        return Timed(&Phases::saveListing, [&] { return ForwardingFiles::ListFolder(pattern, visitor); });
    }

    double FileCalls() const { return fileCalls_; }

private:
    // The saves are .dat files too.
    static bool Archive(const std::wstring& path)
    {
        for (const PayloadEntry& entry : FindPayloadSet(EditionNormal)->entries)
            if (IsFile(path, entry.fileName))
                return true;
        return false;
    }
    static bool Save(const std::wstring& path)
    {
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        return HasExtension(path, L".dat") && (name[0] == L's' || name[0] == L'S' || name[0] == L'Q' || name[0] == L'q');
    }
    static bool PatchFile(const std::wstring& path)
    {
        for (const wchar_t* extension : {L".qvn", L".qvo", L".qv1", L".qv2"})
            if (HasExtension(path, extension))
                return true;
        return Archive(path);
    }
    // Staged files are written by the staging, everything else (the journal) with the copies.
    static double Phases::*Written(const std::wstring& path)
    {
        return HasExtension(path, L".qvn") ? &Phases::writing : &Phases::journal;
    }
    // Staged files are read back, archives measured, copies and the journal checked.
    static double Phases::*ReadFrom(const std::wstring& path)
    {
        if (HasExtension(path, L".qvn"))
            return &Phases::readingBack;
        // The saves are read once, for the journal, before the patch begins.
        return Archive(path) ? &Phases::measuring : Save(path) ? &Phases::saveListing : &Phases::journal;
    }
    template <typename Call>
    Status Timed(double Phases::*phase, Call call)
    {
        const double start = NowSeconds();
        const Status status = call();
        const double took = NowSeconds() - start;
        phases_.*phase += took;
        fileCalls_ += took;
        return status;
    }

    Phases& phases_;
    double fileCalls_ = 0;
};

// ApplyPatch over the timing files; false unless it applied the patch.
bool TimePhases(const std::wstring& dir, Phases& phases)
{
    TimingFiles files(phases);
    const double start = NowSeconds();
    const bool applied = ApplyPatchUsing(InfoFor(dir), true, files, FindPayload).outcome == PatchOutcome::Applied;
    phases.rest += NowSeconds() - start - files.FileCalls();
    return applied;
}

// Seconds that `patch` takes on a fresh normal installation with all 200 saves (or only
// the sample's seven and the player's other files); false
// in `done` when it reports that it did not complete.
template <typename Patch>
double TimeOnFreshInstallation(const std::wstring& parent, bool& done, Patch patch, bool allSaves = true)
{
    TestGame sample(Join(parent, L"Quorvint"), EditionNormal, kInstalled);
    if (allSaves)
        AddAllSaves(sample.Dir());
    const double start = NowSeconds();
    done = patch(sample.Dir()) && done;
    return NowSeconds() - start;
}

bool BenchPatch(const std::wstring& parent)
{
    std::vector<double> ours, oursFewSaves, plain, plainWithSaves, plainReadingSaves;
    Phases phases, phasesFewSaves;
    bool allApplied = true;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(TimeOnFreshInstallation(parent, allApplied, [](const std::wstring& dir) {
            return ApplyPatch(InfoFor(dir), true).outcome == PatchOutcome::Applied;
        }));
        oursFewSaves.push_back(TimeOnFreshInstallation(
            parent, allApplied,
            [](const std::wstring& dir) { return ApplyPatch(InfoFor(dir), true).outcome == PatchOutcome::Applied; }, false));
        plain.push_back(TimeOnFreshInstallation(parent, allApplied, PlainWrite));
        plainWithSaves.push_back(TimeOnFreshInstallation(parent, allApplied, PlainWriteAndRemoveSaves));
        plainReadingSaves.push_back(TimeOnFreshInstallation(parent, allApplied, PlainWriteReadingSavesFirst));
        for (bool allSaves : {true, false}) {
            Phases& into = allSaves ? phases : phasesFewSaves;
            TimeOnFreshInstallation(parent, allApplied, [&into](const std::wstring& dir) {
                return TimePhases(dir, into);
            }, allSaves);
        }
    }
    if (!allApplied)
        std::printf("patch: a run did not complete; the figures below are not valid\n");
    PrintRatio("1. ApplyPatch / plain durable write", Median(ours) * 1000, Median(plain) * 1000,
                                1.5, "ms");
    PrintRatio("   with 7 of the 200 saves present", Median(oursFewSaves) * 1000, Median(plain) * 1000, 1.5, "ms");
    PrintRatio("   same work: + deleting 200 saves", Median(ours) * 1000, Median(plainWithSaves) * 1000, 1.35, "ms");
    PrintRatio("   same, each save read first", Median(ours) * 1000, Median(plainReadingSaves) * 1000, 1.35, "ms");
    const struct {
        const char* name;
        double Phases::*seconds;
    } shares[] = {{"payload check, checks, the rest", &Phases::rest},
                  {"staging: write and flush", &Phases::writing},
                  {"reading back", &Phases::readingBack},
                  {"old archives measured (copied ones)", &Phases::measuring},
                  {"journal and copies", &Phases::journal},
                  {"replacing", &Phases::replacing},
                  {"saves listed, opened, hashed", &Phases::saveListing},
                  {"save removal", &Phases::saveRemoval}};
    std::printf("   where ApplyPatch's time goes (%d runs, mean ms):  200 saves  7 saves\n", kRuns);
    for (const auto& share : shares)
        std::printf("     %-34s %7.2f  %7.2f\n", share.name, 1000 * (phases.*share.seconds) / kRuns,
                    1000 * (phasesFewSaves.*share.seconds) / kRuns);
    std::printf("     %-34s %7.2f  %7.2f\n", "all", 1000 * phases.Total() / kRuns, 1000 * phasesFewSaves.Total() / kRuns);
    // The payload check's share depends on the system's SHA-256: Windows' BCrypt uses the
    // processor's SHA instructions where it has them, Wine's does not.
    const Payload largest = FindPayload(FindPayloadSet(EditionNormal)->entries[kArchiveCount - 1].payloadId);
    std::vector<unsigned char> copy(largest.size);
    double t = NowSeconds();
    unsigned char digest[32];
    host::ComputeSha256(largest.data, largest.size, digest);
    const double hashing = NowSeconds() - t;
    t = NowSeconds();
    std::memcpy(copy.data(), largest.data, largest.size);
    const double copying = NowSeconds() - t;
    std::printf("   this system's SHA-256: %.0f MB/s (a memory copy: %.0f MB/s)\n", largest.size / hashing / 1e6,
                largest.size / copying / 1e6);
    return allApplied;
}

// The 200 saves removed as the patch removes them, against deleting them by name, each
// run on a fresh installation as the patch meets it; and what finding them before the
// first write costs.
bool BenchSaveRemoval(const std::wstring& parent)
{
    std::vector<double> ours, plain, finding;
    bool allGone = true;
    const std::vector<std::wstring> names = AllSaveNames();
    for (int run = 0; run < kRuns; ++run) {
        {
            TestGame sample(Join(parent, L"Quorvint"), EditionNormal, kInstalled);
            AddAllSaves(sample.Dir());
            FoundSaves found;
            HeldSaves saves(found);
            double t = NowSeconds();
            saves.Find(VLib3::VPath(sample.Dir().c_str()));
            finding.push_back(NowSeconds() - t);
            t = NowSeconds();
            saves.Remove();
            ours.push_back(NowSeconds() - t);
            allGone = found.Count() == kSaveSlots && !FileExists(sample.File(L"Qsave99.dat")) && allGone;
        }
        TestGame sample(Join(parent, L"Quorvint"), EditionNormal, kInstalled);
        AddAllSaves(sample.Dir());
        const double t = NowSeconds();
        for (const std::wstring& name : names)
            allGone = DeleteFileW(Join(sample.Dir(), name).c_str()) && allGone;
        plain.push_back(NowSeconds() - t);
    }
    if (!allGone)
        std::printf("save removal: a save was not found or not removed; the figures below are not valid\n");
    PrintRatio("   save removal / DeleteFileW", Median(ours) * 1000, Median(plain) * 1000, 1.35, "ms");
    std::printf("   finding the 200 saves before the first write (list, open, read, SHA-256): %.2f ms\n",
                Median(finding) * 1000);
    return allGone;
}

// Opening "Arc04.dat" and measuring it: the least any detection must do.
long long MeasureArchive(const std::wstring& dir)
{
    HANDLE file = CreateFileW(Join(dir, L"Arc04.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    CloseHandle(file);
    return size.QuadPart;
}

bool BenchDetection(const std::wstring& parent)
{
    constexpr int kCalls = 200;
    TestGame sample(Join(parent, L"Quorvint"), EditionNormal, kInstalled);
    std::vector<double> ours, plain;
    bool recognised = true;
    for (int run = 0; run < kRuns; ++run) {
        double start = NowSeconds();
        for (int i = 0; i < kCalls; ++i)
            recognised = DetectGame().info.edition == EditionNormal && recognised;
        ours.push_back((NowSeconds() - start) / kCalls);
        start = NowSeconds();
        for (int i = 0; i < kCalls; ++i)
            recognised = MeasureArchive(sample.Dir()) == kNormalSize && recognised;
        plain.push_back((NowSeconds() - start) / kCalls);
    }
    // Where a call's time goes: the registry, the Program Files folder, the archive.
    const VLib3::VPath installDir = FindInstallLocation();
    double t = NowSeconds();
    for (int i = 0; i < kCalls; ++i)
        FindInstallLocation();
    const double registry = (NowSeconds() - t) / kCalls;
    t = NowSeconds();
    for (int i = 0; i < kCalls; ++i)
        IsUnderProgramFiles(installDir);
    const double programFiles = (NowSeconds() - t) / kCalls;
    if (!recognised)
        std::printf("detection: the sample was not recognised; the figures below are not valid\n");
    PrintRatio("2. DetectInstallation / open+measure", Median(ours) * 1e6, Median(plain) * 1e6, 1.5, "us");
    std::printf("   per call: registry lookup %.0f us, Program Files test %.0f us, the rest (archive) %.0f us\n",
                registry * 1e6, programFiles * 1e6, (Median(ours) - registry - programFiles) * 1e6);
    return recognised;
}

// Committed private memory, walked region by region: the program's own allocations,
// not the mapped image whose pages hold the payloads. Wine's process counters do not
// tell these apart, so the walk is the figure that means the same on both.
std::uint64_t CommittedPrivateBytes()
{
    std::uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
    }
    return total;
}

struct Sampler {
    std::atomic<bool> stop{false};
    std::uint64_t peak = 0;
};

DWORD WINAPI SamplePeak(void* context)
{
    auto* sampler = static_cast<Sampler*>(context);
    while (!sampler->stop) {
        sampler->peak = std::max(sampler->peak, CommittedPrivateBytes());
        Sleep(0);
    }
    return 0;
}

bool BenchMemory(const std::wstring& parent)
{
    TestGame sample(Join(parent, L"Quorvint"), EditionNormal, kInstalled);
    AddAllSaves(sample.Dir());
    const InstallInfo info = InfoFor(sample.Dir());
    Sampler sampler;
    HANDLE thread = CreateThread(nullptr, 0, SamplePeak, &sampler, 0, nullptr);
    Sleep(50);  // the sampler's own stack and first walk are in the baseline
    const std::uint64_t before = sampler.peak;
    const bool applied = ApplyPatch(info, true).outcome == PatchOutcome::Applied;
    Sleep(50);
    const std::uint64_t patchPeak = sampler.peak;
    // Calibration: a copy of the largest payload, as a patch that copied would make.
    const Payload largest = FindPayload(135);
    std::vector<char>* copy = new std::vector<char>(static_cast<const char*>(largest.data),
                                                    static_cast<const char*>(largest.data) + largest.size);
    Sleep(50);
    const std::uint64_t copyPeak = sampler.peak;
    delete copy;
    sampler.stop = true;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    const double growthKiB = (static_cast<double>(patchPeak) - static_cast<double>(before)) / 1024;
    const bool met = applied && growthKiB <= 64;
    std::printf("%-34s %10.1f KiB (committed private memory at its peak against before; target <= 64 KiB)  %s\n",
                "3. private bytes growth while patching", growthKiB, met ? "met" : "NOT MET");
    std::printf("   calibration: a heap copy of payload 135 (%u KiB) measures %.1f KiB\n", largest.size / 1024,
                (static_cast<double>(copyPeak) - static_cast<double>(patchPeak)) / 1024);
    std::printf("   GetProcessMemoryInfo after the patch: PrivateUsage %llu KiB, PeakPagefileUsage %llu KiB, "
                "PeakWorkingSetSize %llu KiB\n",
                static_cast<unsigned long long>(counters.PrivateUsage / 1024),
                static_cast<unsigned long long>(counters.PeakPagefileUsage / 1024),
                static_cast<unsigned long long>(counters.PeakWorkingSetSize / 1024));
    return applied;
}

// What Update.exe does before its dialog shows, and what it leaves until the patch starts,
// each timed at its first call in a fresh process. The shell is already loaded here, as
// it is in Update.exe: what loading it costs, the start-up benchmark's third program shows.
bool BenchStartup(const std::wstring& parent)
{
    TestGame sample(Join(parent, L"Quorvint"), EditionNormal, kInstalled);
    const VLib3::VPath installDir(sample.Dir().c_str());
    double t = NowSeconds();
    const LocatedGame located = LocateGame();
    double u = NowSeconds();
    const double lookup = u - t;
    RecoverInstalledGame(located, false);
    t = NowSeconds();
    const double recovery = t - u;
    const bool recognised = DetectInstallation(located).info.edition == EditionNormal;
    u = NowSeconds();
    const double detection = u - t;
    t = u;
    const bool writable = ProbeWriteAccess(installDir) == WriteProbe::Writable;
    u = NowSeconds();
    const double probe = u - t;
    const bool loaded = host::SystemLibrary(L"bcrypt.dll").Loaded();
    t = NowSeconds();
    const double bcrypt = t - u;
    bool intact = true;
    for (const PayloadEntry& entry : FindPayloadSet(EditionNormal)->entries)
        intact = IsPayloadIntact(entry.payloadId, FindPayload(entry.payloadId)) && intact;
    const double payloadCheck = NowSeconds() - t;
    if (!recognised || !writable || !loaded || !intact)
        std::printf("start-up: a step failed on the sample; the figures below are not valid\n");
    std::printf("   before the dialog shows (the program's own work, first calls in a fresh process): "
                "folder lookup %.2f ms, recovery %.2f ms, detection %.2f ms, write probe %.2f ms\n",
                lookup * 1000, recovery * 1000, detection * 1000, probe * 1000);
    std::printf("   left until the patch starts: loading BCrypt %.2f ms, payload check (3 SHA-256) %.2f ms\n",
                bcrypt * 1000, payloadCheck * 1000);
    return recognised && writable && loaded && intact;
}

} // namespace

// bench_patch patch|detection|memory|startup
// Exits 0 when the figures were measured, met or not; 1 when they could not be.
int wmain(int argc, wchar_t** argv)
{
    const std::wstring what = argc > 1 ? argv[1] : L"";
    bool measured = false;
    try {
        TempFolder parent;
        if (what == L"patch")
            measured = BenchPatch(parent.Path()) && BenchSaveRemoval(parent.Path());
        else if (what == L"detection")
            measured = BenchDetection(parent.Path());
        else if (what == L"memory")
            measured = BenchMemory(parent.Path());
        else if (what == L"startup")
            measured = BenchStartup(parent.Path());
        else
            std::printf("usage: bench_patch patch|detection|memory|startup\n");
    } catch (const std::exception& error) {
        std::printf("benchmark failed: %s\n", error.what());
    }
    std::fflush(stdout);
    return measured ? 0 : 1;
}
