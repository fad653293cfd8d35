#include "Update/ProgramLog.h"

#include "PlaceholderBuild.h"
#include "host/HostFolders.h"
#include "host/HostSystem.h"
#include "patch/UninstallKey.h"

#include <exception>

namespace {

// The most files a day's runs with /LOG alone make before the name runs out.
constexpr std::uint32_t kLogsADay = 999;

// The switches as given; anything else only counted: a player's own words or a file's
// name dragged onto the program are not for a support desk.
void AppendCommandLine(LogLine& line, const std::vector<std::wstring>& args)
{
    line.Put(args.empty() ? LogEvent::NoCommandLine : LogEvent::CommandLine);
    std::uint32_t others = 0;
    for (const std::wstring& arg : args) {
        if (IsKnownSwitch(arg))
            line.Put(LogEvent::Argument, {arg.c_str()});
        else
            ++others;
    }
    if (others)
        line.Put(LogEvent::NotShown, {others});
}

void SayProgram(RunLog& log)
{
    host::ProgramFacts facts;
    host::ReadProgramFacts(facts);
    const bool wide = sizeof(void*) == 8;
    const char* width = wide ? "64-bit"
                        : facts.wow64 == host::Answer::Yes ? "32-bit on 64-bit Windows"
                        : facts.wow64 == host::Answer::No  ? "32-bit on 32-bit Windows"
                                                           : "32-bit, Windows' width unknown";
    const char* elevated = facts.elevated == host::Answer::Yes ? "elevated"
                           : facts.elevated == host::Answer::No ? "not elevated"
                                                                : "elevation unknown";
    const std::uint32_t size = facts.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(facts.size);
    if (facts.pathKnown)
        log.Say(LogEvent::Program, {facts.path, size, width, elevated, facts.codePage});
    else
        log.Say(LogEvent::ProgramUnknown, {width, elevated, facts.codePage});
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
bool LiesInGameFolder(const wchar_t* path, const LocatedGame& game)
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
    LogTheAbruptEndIn(&log_);
    if (!options.log)
        return;
    try {
        if (Open(options, game) != host::FileStatus::Ok) {
            log_ = RunLog(nullptr);
            return;
        }
        log_ = RunLog(this);
        KnowFolders();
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
        if (!host::FullPathOf(path_.c_str(), full, host::kFinalPathCapacity))
            return host::FileStatus::Other;
        if ((inGameFolder_ = LiesInGameFolder(full, game)))
            return host::FileStatus::Exists;
        return file_.OpenToAppend(full, kLogHeader, sizeof kLogHeader - 1);
    }
    // A new name for each run, so that no log, ours or another's, is ever overwritten.
    wchar_t folder[host::kTempFolderCapacity];
    if (!host::TempFolder(folder))
        return host::FileStatus::NotFound;
    const std::uint32_t today = start_.date;
    for (std::uint32_t number = 1;; ++number) {
        LogLine name;
        name.Put(LogEvent::LogFileName, {folder, today / 10000, today / 100 % 100, today % 100, number});
        if (number == 1 && (inGameFolder_ = LiesInGameFolder(name.Text(), game))) {
            path_ = name.Text();
            return host::FileStatus::Exists;
        }
        const host::FileStatus status = file_.CreateNew(name.Text());
        if (status != host::FileStatus::Exists || number == kLogsADay) {
            path_ = name.Text();
            return status;
        }
    }
}

void ProgramLog::KnowFolders()
{
    wchar_t temp[host::kTempFolderCapacity];
    const std::wstring tempFolder = host::TempFolder(temp) ? temp : L"";
    // The temporary folder as Windows gives it, often in short names, and in its long form.
    const std::wstring paths[kKnownFolders] = {tempFolder, tempFolder.empty() ? tempFolder : host::LongFormOf(tempFolder),
                                               host::LocalAppDataFolder(), host::AppDataFolder(),
                                               host::ProfileFolder()};
    const char* const names[kKnownFolders] = {"%TEMP%", "%TEMP%", "%LOCALAPPDATA%", "%APPDATA%", "%USERPROFILE%"};
    for (std::size_t i = 0; i < kKnownFolders; ++i) {
        knownPaths_[i] = paths[i];
        while (!knownPaths_[i].empty() && knownPaths_[i].back() == L'\\')
            knownPaths_[i].pop_back();
        known_[i] = {knownPaths_[i].empty() ? nullptr : knownPaths_[i].c_str(), names[i]};
    }
    log_.WriteFoldersAs(known_, kKnownFolders);
}

void ProgramLog::WriteStart(const std::vector<std::wstring>& args)
{
    LogLine command, entry;
    log_.Header(file_.IsNew());
    // When, for a support desk anywhere: the local time and how far it is from UTC.
    const std::uint32_t date = start_.date, second = start_.millisecond / 1000;
    std::int32_t offset = 0;
    const bool known = host::UtcOffsetMinutes(&offset);
    const std::uint32_t away = static_cast<std::uint32_t>(offset < 0 ? -offset : offset);
    log_.Say(known ? LogEvent::Started : LogEvent::StartedLocal,
             {date / 10000, date / 100 % 100, date % 100, second / 3600, second / 60 % 60, second % 60,
              offset < 0 ? "-" : "+", away / 60, away % 60});
    log_.Say(LogEvent::Version,
             {QUORVINT_PLACEHOLDER_BUILD ? "placeholder build: not the game's data" : "release build"});
    const host::WindowsVersionNumbers windows = host::WindowsVersion();
    const char* wine = host::WineVersion();
    log_.Say(wine ? LogEvent::WindowsUnderWine : LogEvent::Windows, {windows.major, windows.minor, windows.build, wine});
    SayProgram(log_);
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
