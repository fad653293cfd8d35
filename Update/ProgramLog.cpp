#include "Update/ProgramLog.h"

#include "PlaceholderBuild.h"
#include "host/HostSystem.h"
#include "patch/UninstallKey.h"

#include <exception>

namespace {

// The most files a day's runs with /LOG alone make before the name runs out.
constexpr std::uint32_t kLogsADay = 999;

void AppendCommandLine(LogLine& line, const std::vector<std::wstring>& args)
{
    line.Put(args.empty() ? LogEvent::NoCommandLine : LogEvent::CommandLine);
    for (const std::wstring& arg : args)
        line.Put(LogEvent::Argument, {arg.c_str()});
}

void AppendUninstallEntry(LogLine& line)
{
    line.Put(LogEvent::UninstallEntry, {kUninstallKey});
    const LinkedPtr<UninstallKey> key = OpenUninstallKey();
    if (!key)
        return void(line.Put(LogEvent::NoUninstallEntry));
    const LinkedPtr<std::wstring> location = key->ReadInstallLocationText();
    if (!location)
        return void(line.Put(LogEvent::NoInstallLocation, {kInstallLocation}));
    line.Put(LogEvent::InstallLocation, {kInstallLocation, location->c_str()});
}

// Anywhere in the game's folders a log could take a name the patch reads or writes, or be
// taken for a save or a file of the patch's; a folder that cannot be read might be one.
bool InGameFolder(const wchar_t* path, const LocatedGame& game)
{
    for (const VLib3::VPath* folder : {&game.installDir, &game.saveDir}) {
        if (!folder->IsEmpty() && host::FolderOfFile(path, folder->Text()) != host::FolderMatch::Other)
            return true;
    }
    return false;
}

} // namespace

ProgramLog::ProgramLog(const RunOptions& options, const std::vector<std::wstring>& args,
                       const LocatedGame& game) noexcept
{
    if (!options.log)
        return;
    try {
        if (Open(options, game) != host::FileStatus::Ok) {
            log_ = RunLog(nullptr);
            return;
        }
        log_ = RunLog(this);
        WriteStart(args);
    } catch (const std::exception&) {
        // Out of memory before anything was done: the run goes on, the log counts as failed.
        log_ = RunLog(nullptr);
    }
}

host::FileStatus ProgramLog::Open(const RunOptions& options, const LocatedGame& game)
{
    if (!options.logFile.empty()) {
        path_ = options.logFile;
        wchar_t full[host::kFinalPathCapacity];
        if (!host::FullPathOf(path_.c_str(), full, host::kFinalPathCapacity) || InGameFolder(full, game))
            return host::FileStatus::Exists;
        return file_.OpenToAppend(full, kLogHeader, sizeof kLogHeader - 1);
    }
    // A new name for each run, so that no log, ours or another's, is ever overwritten.
    wchar_t folder[host::kTempFolderCapacity];
    if (!host::TempFolder(folder))
        return host::FileStatus::NotFound;
    {
        LogLine any;
        any.Put(LogEvent::LogFileName, {folder, 0u, 0u, 0u, 0u});
        if (InGameFolder(any.Text(), game))
            return host::FileStatus::Exists;
    }
    const std::uint32_t today = start_.date;
    for (std::uint32_t number = 1;; ++number) {
        LogLine name;
        name.Put(LogEvent::LogFileName, {folder, today / 10000, today / 100 % 100, today % 100, number});
        const host::FileStatus status = file_.CreateNew(name.Text());
        if (status != host::FileStatus::Exists || number == kLogsADay) {
            path_ = name.Text();
            return status;
        }
    }
}

void ProgramLog::WriteStart(const std::vector<std::wstring>& args)
{
    LogLine command, entry;
    log_.Header();
    log_.Say(LogEvent::Version,
             {QUORVINT_PLACEHOLDER_BUILD ? "placeholder build: not the game's data" : "release build"});
    const host::WindowsVersionNumbers windows = host::WindowsVersion();
    const char* wine = host::WineVersion();
    log_.Say(wine ? LogEvent::WindowsUnderWine : LogEvent::Windows, {windows.major, windows.minor, windows.build, wine});
    AppendCommandLine(command, args);
    log_.Line(command);
    AppendUninstallEntry(entry);
    log_.Line(entry);
}

bool ProgramLog::Append(const char* bytes, std::size_t size)
{
    return file_.Append(bytes, size);
}

std::uint32_t ProgramLog::Milliseconds()
{
    // By the local clock, which one call gives with the date: past midnight counts on.
    constexpr std::uint32_t kDay = 24 * 60 * 60 * 1000;
    return (host::Now().millisecond + kDay - start_.millisecond) % kDay;
}
