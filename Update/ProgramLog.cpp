#include "Update/ProgramLog.h"

#include "PlaceholderBuild.h"
#include "host/HostSystem.h"
#include "patch/UninstallKey.h"

#include <exception>

namespace {

// As the version record in Update.rc says.
const char kProgramVersion[] = "Update.exe 1.0.0.1";

// The most files a day's runs with /LOG alone make before the name runs out.
constexpr int kLogsADay = 999;

void AppendCommandLine(LogLine& line, const std::vector<std::wstring>& args)
{
    line << "command line:";
    if (args.empty())
        line << " (none)";
    // Each argument in quotes: where one begins and ends shows, spaces and all.
    for (const std::wstring& arg : args)
        line << " \"" << arg << "\"";
}

void AppendUninstallEntry(LogLine& line)
{
    line << "uninstall entry HKLM\\" << kUninstallKey;
    const LinkedPtr<UninstallKey> key = OpenUninstallKey();
    if (!key)
        return void(line << ": not there, or cannot be opened");
    const LinkedPtr<std::wstring> location = key->ReadInstallLocationText();
    line << ": " << kInstallLocation;
    if (!location)
        return void(line << " not there, or not text");
    line << " = \"" << *location << "\"";
}

} // namespace

ProgramLog::ProgramLog(const RunOptions& options, const std::vector<std::wstring>& args) noexcept
{
    if (!options.log)
        return;
    try {
        if (Open(options) != host::FileStatus::Ok) {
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

host::FileStatus ProgramLog::Open(const RunOptions& options)
{
    if (!options.logFile.empty()) {
        path_ = options.logFile;
        return file_.OpenToAppend(path_.c_str(), kLogHeader, sizeof kLogHeader - 1);
    }
    // A new name for each run, so that no log, ours or another's, is ever overwritten.
    const std::wstring folder = host::TempFolder();
    if (folder.empty())
        return host::FileStatus::NotFound;
    const std::uint32_t today = start_.date;
    host::FileStatus status = host::FileStatus::Exists;
    for (int number = 1; number <= kLogsADay && status == host::FileStatus::Exists; ++number) {
        LogLine name;
        (name << folder << "Quorvint Update ").Number(today / 10000) << "-";
        name.Number(today / 100 % 100, 2) << "-";
        name.Number(today % 100, 2) << " #";
        name.Number(static_cast<std::uint32_t>(number), 3) << ".log";
        path_ = name.Text();
        status = file_.CreateNew(path_.c_str());
    }
    return status;
}

void ProgramLog::WriteStart(const std::vector<std::wstring>& args)
{
    LogLine version, system, command, entry;
    log_.Header();
    log_.Line(version << kProgramVersion
                      << (QUORVINT_PLACEHOLDER_BUILD ? ", placeholder build: not the game's data" : ", release build"));
    const host::WindowsVersionNumbers windows = host::WindowsVersion();
    (system << "Windows ").Number(windows.major) << ".";
    system.Number(windows.minor) << ".";
    system.Number(windows.build);
    const char* wine = host::WineVersion();
    log_.Line(wine ? system << ", under Wine " << wine : system << ", not under Wine");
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
