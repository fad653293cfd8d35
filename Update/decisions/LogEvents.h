// Every line the log writes, as a table: each event with its words, where %s stands for a
// text of the system's or the player's (a path, a message), %a for one of the log's own
// words and %u for a number (%2u, %3u, %6u: with leading zeros to that width). A line
// then costs its call a byte and its words once, and the table shows all the log can say.
#pragma once
#include <cstdint>

#include "Version.h"

#define QUORVINT_LOG_EVENTS(X)                                                         \
    /* The program and the machine, before the run begins. */                         \
    X(Version, "Update.exe " QUORVINT_VERSION_TEXT ", %a")                         \
    X(WindowsUnderWine, "Windows %u.%u.%u, under Wine %a")                              \
    X(Windows, "Windows %u.%u.%u, not under Wine")                                      \
    X(Started, "started %u-%2u-%2u %2u:%2u:%2u, UTC%a%2u:%2u")                          \
    X(StartedLocal, "started %u-%2u-%2u %2u:%2u:%2u local time, UTC offset unknown")    \
    X(CommandLine, "command line:")                                                     \
    X(NoCommandLine, "command line: (none)")                                            \
    X(Argument, " \"%s\"") /* in quotes: where one begins and ends shows */            \
    X(NotShown, "; %u more not understood, not shown")                                  \
    X(Program, "program: %s, %u bytes, %a, %a, code page %u")                           \
    X(ProgramUnknown, "program: path unknown, %a, %a, code page %u")                    \
    X(UninstallEntry, "uninstall entry HKLM\\%s: ")                                     \
    X(NoUninstallEntry, "not there, or cannot be opened")                               \
    X(NoInstallLocation, "%s not there, or not text")                                   \
    X(InstallLocation, "%s = \"%s\"")                                                   \
    X(LogFileName, "%sQuorvint Update %u-%2u-%2u #%3u.log")                             \
    X(BadCommandLine, "command line not understood: nothing done, exit code 2")         \
    X(ExitCode, "exit code %u")                                                         \
    /* What the engine found and did. */                                                \
    X(Recovery, "recovery: ")                                                           \
    X(Stopped, " (archives %a): ")                                                      \
    X(InTheWay, "; in the way: %s")                                                     \
    X(ByTheRow, "; by the row: %a%a")                                                   \
    X(Detection, "detection: %a")                                                       \
    X(NotInstalled, "not installed: no install folder, or no Arc04.dat in it")          \
    X(InstallFolder, "install folder: %s")                                              \
    X(SaveFolder, "save folder: %s")                                                    \
    X(Archive, "Arc04.dat: %u bytes, edition %a")                                       \
    X(ArchivePast4GiB, "Arc04.dat: %u GiB and %u bytes, edition %a")                    \
    X(ArchiveNotAFile, "Arc04.dat: no plain file, not measured, edition %a")            \
    X(WriteProbe, "write probe: %a")                                                    \
    X(PatchRemovingSaves, "patch, removing the saves")                                  \
    X(PatchKeepingSaves, "patch, keeping the saves")                                    \
    X(Patch, "patch: ")                                                                 \
    X(FailedAt, "%a at %s%a")                                                           \
    /* The file layer's calls, and how each went. */                                    \
    X(FileCall, "%a%s%a%s: ")                                                           \
    X(FileClosed, "%a%s%a%s, %u bytes written: ")                                       \
    X(SystemError, "%a (error %u %a)")                                                  \
    X(SystemErrorCode, "%a (error %u)")                                                 \
    X(Pause, "wait %u ms: held by another program, then try again")                    \
    X(FreeSpace, "free space at %s: %u MiB")                                            \
    X(FreeSpaceUnknown, "free space at %s: unknown")                                    \
    X(NotOwned, "owned by neither the user nor the Administrators: %s")                 \
    X(Link, "a link: %s")                                                               \
    X(CannotTell, "cannot tell what it is: %s")                                         \
    /* The dialog, and the words that follow another line's. */                         \
    X(Message, "message: %s")                                                           \
    X(Word, "%a")                                                                       \
    X(Words, "%a%s%a")                                                                  \
    X(Time, "%6u ms  %s")

enum class LogEvent : std::uint8_t {
#define QUORVINT_LOG_EVENT(name, format) name,
    QUORVINT_LOG_EVENTS(QUORVINT_LOG_EVENT)
#undef QUORVINT_LOG_EVENT
};
