// The log of this run when /LOG asks for one: the file, and the lines the program writes
// about itself and the machine before the run begins.
#pragma once
#include "Update/decisions/CommandLine.h"
#include "Update/decisions/RunLog.h"
#include "host/HostLogFile.h"
#include "host/HostSystem.h"
#include "patch/Detection.h"

#include <string>
#include <vector>

class ProgramLog final : private LogOutput {
public:
    // Opens the file that options name, if any, and writes the first lines; raises nothing.
    // A file in the game's install or save folder is never opened: the patch's own names,
    // the archives and the saves all lie there, in any spelling Windows takes for them.
    ProgramLog(const RunOptions& options, const std::vector<std::wstring>& args, const LocatedGame& game) noexcept;
    // The runtime's abrupt ends say their exit code in this log while it lives.
    ~ProgramLog() { LogTheAbruptEndIn(nullptr); }
    ProgramLog(const ProgramLog&) = delete;
    ProgramLog& operator=(const ProgramLog&) = delete;

    RunLog& Log() { return log_; }
    // The file's name as the player gave it or the program chose it; empty when unknown.
    const std::wstring& Path() const { return path_; }
    // The file was never opened: it would have been in the game's install or save folder.
    bool InGameFolder() const { return inGameFolder_; }

private:
    bool Append(const char* bytes, std::size_t size) override;
    std::uint32_t Milliseconds() override;

    host::FileStatus Open(const RunOptions& options, const LocatedGame& game);
    // The account's folders, which the log writes by their names.
    void KnowFolders();
    void WriteStart(const std::vector<std::wstring>& args);

    const host::LocalTime start_ = host::Now();
    host::LogFile file_;
    std::wstring path_;
    bool inGameFolder_ = false;
    static constexpr std::size_t kKnownFolders = 5;
    std::wstring knownPaths_[kKnownFolders];
    LogFolder known_[kKnownFolders] = {};
    RunLog log_;
};
