// Update.exe /LOG and /LOG=file: the log a player sends to support, with and without /S,
// and a log that cannot be written, which changes nothing about the run.
#include "Scenario.h"
#include "Update/decisions/DialogTexts.h"
#include "Update/decisions/ExitCode.h"
#include "Update/decisions/RunLog.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

class LogRunTest : public InstallationTest {
protected:
    // A folder with a name in Japanese, so that the log shows its UTF-8 in any code page.
    const std::wstring logs_ = Join(folder_, L"ログ");

    void SetUp() override { MakeFolders(logs_); }

    static DWORD RunQuietly(const std::wstring& arguments)
    {
        UpdateRun run(UpdateExe(), arguments);
        return ExpectEndsWithoutAnyWindow(run);
    }

    // The dialog with /LOG=`log`: the patch goes through, and the log's failure is said
    // once, after the patch's own message.
    static void ExpectDialogPatchesAndSaysLogNotWritten(const std::wstring& log, bool inGameFolder = false)
    {
        UpdateRun run(UpdateExe(), L"/LOG=\"" + log + L"\"");
        std::vector<MessageSeen> seen;
        HWND dialog = MessagesUntilDialog(run, seen);
        EXPECT_TRUE(seen.empty());
        ASSERT_NE(dialog, nullptr);
        PressStart(run, dialog);
        EXPECT_EQ(MessagesUntilDialog(run, seen), nullptr);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].text, texts::kApplied);
        EXPECT_EQ(seen[1].text, LogNotWrittenMessage(log, inGameFolder));
        EXPECT_TRUE(run.WaitForExit());
        EXPECT_EQ(run.ExitCode(), 0u);
    }
};

std::string ReadLog(const std::wstring& path)
{
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Utf8(const std::wstring& text)
{
    std::string utf8(3 * text.size(), '\0');
    utf8.resize(ToUtf8(text.c_str(), text.size(), utf8.data()));
    return utf8;
}

// A new log begins with UTF-8's byte-order mark, so that an editor reads it as UTF-8 in
// any code page (`marked`: false for one a run added to that had none). Then the header;
// each line ends with CR LF and, but for the header, begins with its time.
void ExpectLines(const std::string& log, bool marked = true)
{
    const std::size_t start = marked ? sizeof kUtf8Mark - 1 : 0;
    ASSERT_EQ(log.compare(0, start, kUtf8Mark, start), 0) << log.substr(0, 40);
    ASSERT_EQ(log.compare(start, sizeof kLogHeader - 1, kLogHeader), 0) << log.substr(0, 40);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    for (std::size_t at = start; at < log.size(); at = log.find("\r\n", at) + 2) {
        if (log.compare(at, sizeof kLogHeader - 1, kLogHeader) != 0) {
            EXPECT_EQ(log.compare(at + 6, 5, " ms  "), 0) << log.substr(at, 40);
        }
    }
}

// When the run began, for a support desk in any zone: the local date and time, and how far
// the local clock is from UTC. Wine takes the zone of its host.
void ExpectStarted(const std::string& log)
{
    const std::string mark = " ms  started ";
    const std::size_t at = log.find(mark);
    ASSERT_NE(at, std::string::npos) << log;
    const std::size_t from = at + mark.size();
    const std::string line = log.substr(from, log.find("\r\n", from) - from);
    const std::string shape = "0000-00-00 00:00:00, UTC+00:00";
    ASSERT_EQ(line.size(), shape.size()) << line;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '0')
            EXPECT_TRUE(line[i] >= '0' && line[i] <= '9') << line;
        else if (shape[i] == '+')
            EXPECT_TRUE(line[i] == '+' || line[i] == '-') << line;
        else
            EXPECT_EQ(line[i], shape[i]) << line;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char today[16];
    std::snprintf(today, sizeof today, "%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    EXPECT_EQ(line.substr(0, 10), today) << "the local date";
}

void ExpectHolds(const std::string& log, const std::string& text)
{
    EXPECT_NE(log.find(text), std::string::npos) << text << "\nnot in\n" << log;
}

void ExpectLacks(const std::string& log, const std::string& text)
{
    EXPECT_EQ(log.find(text), std::string::npos) << text << "\nin\n" << log;
}

// A path in the temporary folder as the log writes it: from the folder's name, without
// the account's.
std::wstring Shown(const std::wstring& path)
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder(temp, length ? length - 1 : 0);
    EXPECT_EQ(_wcsnicmp(path.c_str(), folder.c_str(), folder.size()), 0) << "the tests' folders are in %TEMP%";
    return L"%TEMP%" + path.substr(folder.size());
}

// A patch, a failure and a bad command line, with /LOG beside the other switches in any
// order and case: the outcome is the one without /LOG, and the log tells it.
TEST_F(LogRunTest, UnattendedRunsWriteWhatTheyFoundAndDid)
{
    enum Setting { Plain, Arc01Held, Arc04Held };
    const struct {
        const char* name;
        const wchar_t* arguments;  // %s is the log's path
        Setting setting;
        ExitCode code;
        std::vector<std::string> lines;
    } cases[] = {
        {"patched", L"/S /RemoveSaves /LOG=\"%s\"", Plain, ExitPatched,
         {"command line: \"/S\" \"/RemoveSaves\" \"/LOG=", "detection: ok", "edition normal", "write probe: writable",
          "Arc00.qvn: ok", "replace ", "remove ", "save00.dat: ok", "patch: applied", "exit code 0\r\n"}},
        {"any case and order", L"/log=\"%s\" /removesaves /silent", Plain, ExitPatched,
         {"patch, removing the saves", "patch: applied", "exit code 0\r\n"}},
        {"Arc01.dat held", L"/LOG=\"%s\" /S", Arc01Held, ExitArchiveInUse,
         {"Arc01.dat: in use (error 32 ERROR_SHARING_VIOLATION)", "patch: in use at Arc01.dat", "exit code 20\r\n"}},
        // Detection's measure goes through the logged files too.
        {"Arc04.dat held", L"/S /LOG=\"%s\"", Arc04Held, ExitArchiveLocked,
         {"\\Arc04.dat: in use (error 32 ERROR_SHARING_VIOLATION)", "detection: Arc04.dat cannot be opened",
          "exit code 15\r\n"}},
        {"unknown switch", L"/S /LOG=\"%s\" /X \"my notes.txt\"", Plain, ExitBadCommandLine,
         {"run.log\"; 2 more not understood, not shown\r\n",
          "command line not understood: nothing done, exit code 2\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
        const std::wstring log = Join(logs_, L"run.log");
        std::wstring arguments = c.arguments;
        arguments.replace(arguments.find(L"%s"), 2, log);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.setting != Plain) {
            const wchar_t* archive = c.setting == Arc01Held ? L"Arc01.dat" : L"Arc04.dat";
            held = CreateFileW(Join(game.Dir(), archive).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(RunQuietly(arguments), static_cast<DWORD>(c.code));
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);

        const std::string text = ReadLog(log);
        ExpectLines(text);
        ExpectStarted(text);
        ExpectHolds(text, "Update.exe 1.0.0.1, ");
        ExpectHolds(text, "under Wine ");
        ExpectHolds(text, Utf8(L"=" + Shown(log) + L"\""));
        // What ran, and where, as Windows runs it: the test runs as the program does.
        // The test has the width of the program it plays.
        const std::wstring exe = UpdateExe();
        BOOL onWow64 = FALSE;
        const char* width = sizeof(void*) == 8 ? "64-bit"
                            : IsWow64Process(GetCurrentProcess(), &onWow64) && onWow64 ? "32-bit on 64-bit Windows"
                                                                                        : "32-bit on 32-bit Windows";
        ExpectHolds(text, Utf8(L"program: " + exe + L", ") + std::to_string(FileSize(exe)) + " bytes, " + width + ", ");
        ExpectHolds(text, ", code page " + std::to_string(GetACP()) + "\r\n");
        ExpectLacks(text, "my notes");
        ExpectLacks(text, "\"/X\"");
        wchar_t profile[MAX_PATH] = {};
        ASSERT_NE(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH), 0u);
        ExpectLacks(text, Utf8(profile));
        for (const std::string& line : c.lines)
            ExpectHolds(text, line);
        if (c.code == ExitPatched) {
            ExpectHolds(text, Utf8(L"install folder: " + Shown(game.Dir()) + L"\r\n"));
            ExpectHolds(text, "Arc04.dat: " + std::to_string(kNormalSize) + " bytes, edition normal\r\n");
        }
        DeleteFileW(log.c_str());
    }
}

// The log of an interrupted patch brought to an end: what the recovery did and named.
TEST_F(LogRunTest, TheRecoveryIsInTheLog)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    WriteFileBytes(Join(game.Dir(), L"Arc04.qvn"), PatternBytes(500, 3));  // no payload: not ours
    const std::wstring log = Join(logs_, L"recovery.log");
    EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitPatchFileInTheWay));
    const std::string text = ReadLog(log);
    ExpectHolds(text, "recovery: stopped (archives untouched): in the way at Arc04.qvn; "
                      "in the way: Arc04.qvn; by the row: none new, no journal that agrees\r\n");
    ExpectHolds(text, "exit code 26\r\n");
}

// In the dialog: each message as the player saw it, and the exit code.
TEST_F(LogRunTest, TheDialogsMessagesAreInTheLog)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    const std::wstring log = Join(logs_, L"dialog.log");
    UpdateRun run(UpdateExe(), L"/LOG=\"" + log + L"\"");
    StartAndExpectOnly(run, texts::kApplied);
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    const std::string text = ReadLog(log);
    ExpectLines(text);
    ExpectHolds(text, Utf8(std::wstring(L"message: ") + texts::kApplied + L"\r\n"));
    ExpectHolds(text, "exit code 0\r\n");
}

// /LOG=file adds to an earlier log of ours, with the byte-order mark or without (an older
// version's); /LOG alone never touches one, and counts on.
TEST_F(LogRunTest, NoLogIsEverOverwritten)
{
    const std::wstring log = Join(logs_, L"kept.log");
    for (const char* mark : {"", kUtf8Mark}) {
        SCOPED_TRACE(*mark ? "marked" : "not marked");
        TestGame game(gameDir_, EditionNormal, kInstalled);
        const std::string earlier = mark + std::string(kLogHeader) + "     3 ms  exit code 1\r\n";
        WriteFileBytes(log, Bytes(earlier.begin(), earlier.end()));
        EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitPatched));
        const std::string appended = ReadLog(log);
        EXPECT_EQ(appended.substr(0, earlier.size()), earlier);
        ExpectLines(appended, *mark != '\0');
        EXPECT_EQ(appended.substr(earlier.size(), sizeof kLogHeader - 1), kLogHeader) << "no mark within";
        ExpectHolds(appended, "exit code 0\r\n");
    }
    DeleteFileW(log.c_str());
    TestGame game(gameDir_, EditionNormalPatched, kInstalled);

    // The temporary folder is ours for the next two runs.
    wchar_t before[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TMP", before, MAX_PATH);
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", logs_.c_str()));
    EXPECT_EQ(RunQuietly(L"/LOG /S"), static_cast<DWORD>(ExitAlreadyPatched));
    EXPECT_EQ(RunQuietly(L"/S /log"), static_cast<DWORD>(ExitAlreadyPatched));
    SetEnvironmentVariableW(L"TMP", before[0] ? before : nullptr);
    std::vector<std::wstring> made;
    for (const FolderEntry& entry : ListFolder(logs_))
        made.push_back(entry.name);
    std::sort(made.begin(), made.end());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].substr(0, 16), L"Quorvint Update ");
    EXPECT_EQ(made[0].substr(26), L" #001.log");
    EXPECT_EQ(made[1].substr(26), L" #002.log");
    ExpectHolds(ReadLog(Join(logs_, made[0])), "exit code 1\r\n");
    ExpectLines(ReadLog(Join(logs_, made[1])));
}

// A log that cannot be written changes nothing: /S ends with its code, the dialog says so
// once, after the patch's own message. A link is never written through, not even to a
// log of ours; a pipe (a device on Windows) is never opened to wait on.
TEST_F(LogRunTest, ALogThatCannotBeWrittenChangesNothing)
{
    const std::wstring target = Join(folder_, L"elsewhere.log");
    // Beside the test's folder: the links are made by Unix names, in ASCII.
    const std::wstring link = Join(folder_, L"link.log");
    const std::string ours = std::string(kLogHeader) + "     3 ms  exit code 0\r\n";
    WriteFileBytes(target, Bytes(ours.begin(), ours.end()));
    MakeSymbolicLink(link, target);
    const std::wstring dangling = Join(folder_, L"dangling.log");
    MakeSymbolicLink(dangling, Join(folder_, L"nowhere.log"));
    std::vector<std::wstring> unwritable = {Join(folder_, L"missing\\run.log"), link, dangling, logs_};
    const std::wstring fifo = Join(folder_, L"fifo.log");
    if (MakeFifo(fifo))
        unwritable.push_back(fifo);
    for (const std::wstring& log : unwritable) {
        SCOPED_TRACE(testing::PrintToString(log));
        {
            TestGame game(gameDir_, EditionNormal, kInstalled);
            EXPECT_EQ(RunQuietly(L"/S /RemoveSaves /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitPatched));
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
            ExpectSaves(game, false);
        }
        {
            TestGame game(gameDir_, EditionNormal, kInstalled);
            ExpectDialogPatchesAndSaysLogNotWritten(log);
        }
    }
    EXPECT_EQ(ReadLog(target), ours) << "written through the link";
    EXPECT_FALSE(FileExists(Join(folder_, L"nowhere.log"))) << "made through the link";
    RemoveSymbolicLink(link);
    RemoveSymbolicLink(dangling);
}

std::wstring Replaced(std::wstring text, const std::wstring& mark, const std::wstring& by)
{
    for (std::size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
    return text;
}

// Any name in the game's folder may be one the patch reads or writes, in whatever spelling
// Windows takes for it: made first as a log, it would stand in the patch's way, be taken
// for a save, or take a probe's name. No log is made there; the run is the one without it.
TEST_F(LogRunTest, NoLogIsMadeInTheGamesFolder)
{
    const struct {
        const char* name;
        const wchar_t* log;  // %g: the game folder; %8: its short form; %/: with forward slashes
        const wchar_t* file;  // the file in the game folder that is never made
        ExitCode code;
    } cases[] = {
        {"the journal", L"%g\\Patch.qv1", L"Patch.qv1", ExitPatched},
        {"the journal renamed", L"%g\\Patch.qv2", L"Patch.qv2", ExitPatched},
        {"the lock", L"%g\\Patch.qvl", L"Patch.qvl", ExitPatched},
        {"a staged archive", L"%g\\Arc00.qvn", L"Arc00.qvn", ExitPatched},
        {"an archive's copy", L"%g\\Arc04.qvo", L"Arc04.qvo", ExitPatched},
        {"a probe", L"%g\\Probe0.qv", L"Probe0.qv", ExitPatched},
        {"a save", L"%g\\save09.dat", L"save09.dat", ExitPatched},
        {"another case", L"%g\\pATCH.QVL", L"Patch.qvl", ExitPatched},
        {"through ..", L"%g\\..\\Quorvint\\.\\Patch.qvl", L"Patch.qvl", ExitPatched},
        {"forward slashes", L"%//Patch.qvl", L"Patch.qvl", ExitPatched},
        {"trailing dots and spaces", L"%g\\Patch.qvl. .", L"Patch.qvl", ExitPatched},
        {"the short form", L"%8\\PATCH.QVL", L"Patch.qvl", ExitPatched},
        {"relative, from the game folder", L"Patch.qvl", L"Patch.qvl", ExitPatched},
        {"Arc04.dat, missing", L"%g\\Arc04.dat", L"Arc04.dat", ExitNotInstalled},
    };
    wchar_t current[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game(gameDir_, EditionNormal, kInstalled);
        if (c.code == ExitNotInstalled) {
            ASSERT_TRUE(DeleteFileW(game.File(L"Arc04.dat").c_str()));
        }
        wchar_t shortForm[MAX_PATH] = {};
        ASSERT_NE(GetShortPathNameW(game.Dir().c_str(), shortForm, MAX_PATH), 0u);
        std::wstring log = Replaced(c.log, L"%g", game.Dir());
        log = Replaced(log, L"%8", shortForm);
        log = Replaced(log, L"%/", Replaced(game.Dir(), L"\\", L"/"));
        // The program starts in the test's current folder.
        ASSERT_TRUE(SetCurrentDirectoryW(game.Dir().c_str()));
        const DWORD code = RunQuietly(L"/S /RemoveSaves \"/LOG=" + log + L"\"");
        SetCurrentDirectoryW(current);
        EXPECT_EQ(code, static_cast<DWORD>(c.code));
        EXPECT_FALSE(FileExists(game.File(c.file))) << "made as a log";
        if (c.code == ExitPatched) {
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
            ExpectSaves(game, false);
        }
    }
    // /LOG alone, where the temporary folder is the game's.
    {
        TestGame game(gameDir_, EditionNormal, kInstalled);
        wchar_t before[MAX_PATH] = {};
        GetEnvironmentVariableW(L"TMP", before, MAX_PATH);
        ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", game.Dir().c_str()));
        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves /LOG"), static_cast<DWORD>(ExitPatched));
        SetEnvironmentVariableW(L"TMP", before[0] ? before : nullptr);
        for (const FolderEntry& entry : ListFolder(game.Dir()))
            EXPECT_NE(entry.name.substr(0, 16), L"Quorvint Update ") << "made as a log";
    }
    // The dialog says that the log was not made, and why, after the patch's own message.
    TestGame game(gameDir_, EditionNormal, kInstalled);
    ExpectDialogPatchesAndSaysLogNotWritten(game.File(L"Patch.qvl"), true);
    EXPECT_FALSE(FileExists(game.File(L"Patch.qvl")));
}

// Under the 32-bit Program Files folder the saves are in the application-data folder: no
// log is made among them either.
TEST_F(LogRunTest, NoLogIsMadeInTheSaveFolder)
{
    const std::wstring appData = Join(folder_, L"AppData");
    AppDataFolderOverride override(appData);
    const std::wstring parent = Join(ProgramFilesX86(), L"qv-log-" + std::to_wstring(GetCurrentProcessId()));
    {
        TestGame game(Join(parent, L"Quorvint"), EditionNormal, GameExtras{true, Join(appData, L"Quorvint！"), true});
        const std::wstring log = Join(game.SaveDir(), L"save09.dat");
        EXPECT_EQ(RunQuietly(L"/S /RemoveSaves \"/LOG=" + log + L"\""), static_cast<DWORD>(ExitPatched));
        EXPECT_FALSE(FileExists(log)) << "made as a log";
        ExpectSaves(game, false);
    }
    RemoveTree(parent);
}

// The game's folder reached through a link to a folder whose path passes 260 characters:
// Wine gives no final path of the files there, so the program cannot tell what they are
// and refuses them: an "Arc04.dat" it cannot tell is of no edition (on Windows, which
// can, the link on the way is followed and the run patches). The log says what the
// program knows, not that they are links.
TEST_F(LogRunTest, WhatCannotBeToldIsNotCalledALink)
{
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Windows tells what the files are";
    MakeSymbolicLink(gameDir_, MakeDeepFolder(folder_, 280));
    {
        TestGame game(gameDir_, EditionNormal, kInstalled);
        const std::wstring log = Join(logs_, L"deep.log");
        EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitUnknownEdition));
        const std::string text = ReadLog(log);
        ExpectHolds(text, "cannot tell what it is: ");
        ExpectHolds(text, "\\Arc04.dat\r\n");
        ExpectLacks(text, "a link");
    }
    RemoveSymbolicLink(gameDir_);
}

// A file that does not begin as our logs do is not ours: one line would change a game's
// archive or the player's own file. It is left as it is, and the run is as without /LOG.
TEST_F(LogRunTest, AFileNotALogOfOursIsNeverWritten)
{
    const std::string header = kLogHeader;
    const struct {
        const char* name;
        const wchar_t* file;  // in the logs' folder; null: the game's own Arc04.dat
        Bytes bytes;
    } cases[] = {
        {"the game's Arc04.dat", nullptr, {}},
        {"an Arc04.dat elsewhere", L"Arc04.dat", PatternBytes(5000, 4)},
        {"the player's text", L"notes.txt", {'o', 'l', 'd', '\r', '\n'}},
        {"empty", L"empty.log", {}},
        {"the header cut short", L"short.log", Bytes(header.begin(), header.end() - 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool quiet : {true, false}) {
            TestGame game(gameDir_, EditionNormal, kInstalled);
            const std::wstring log = c.file ? Join(logs_, c.file) : Join(game.Dir(), L"Arc04.dat");
            if (c.file)
                WriteFileBytes(log, c.bytes);
            if (quiet) {
                EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitPatched));
            } else {
                ExpectDialogPatchesAndSaysLogNotWritten(log, !c.file);
            }
            EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
            if (c.file) {
                EXPECT_EQ(ReadFileBytes(log), c.bytes) << "written to";
                DeleteFileW(log.c_str());
            }
        }
    }
}

// On the read-only mount of tests/with-mounts.sh: the log's folder refuses it.
TEST_F(LogRunTest, MountedReadOnlyLogFolderChangesNothing)
{
    const std::wstring readOnly = MountedFolder(kReadOnlyInstall);
    if (readOnly.empty())
        GTEST_SKIP() << "needs tests/with-mounts.sh to mount " << testing::PrintToString(kReadOnlyInstall);
    TestGame game(gameDir_, EditionNormal, kInstalled);
    const std::wstring log = Join(readOnly, L"run.log");
    EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitPatched));
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    EXPECT_FALSE(FileExists(log));
}

// On the small disk of tests/with-mounts.sh, filled up: the log opens, and no line fits.
TEST_F(LogRunTest, MountedFullDiskLogChangesNothing)
{
    const std::wstring small = MountedFolder(kSmallDiskInstall);
    if (small.empty())
        GTEST_SKIP() << "needs tests/with-mounts.sh to mount " << testing::PrintToString(kSmallDiskInstall);
    const std::wstring filler = Join(small, L"filler.bin");
    HANDLE fill = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(fill, INVALID_HANDLE_VALUE);
    const std::vector<char> block(4096, 'f');
    DWORD written = 0;
    while (WriteFile(fill, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written != 0) {
    }
    CloseHandle(fill);
    const std::wstring log = Join(small, L"run.log");
    {
        TestGame game(gameDir_, EditionNormal, kInstalled);
        EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitPatched));
        EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalPatchedSize);
    }
    DeleteFileW(log.c_str());
    {
        TestGame game(gameDir_, EditionNormal, kInstalled);
        ExpectDialogPatchesAndSaysLogNotWritten(log);
    }
    DeleteFileW(log.c_str());
    DeleteFileW(filler.c_str());
}

// "Arc04.dat" held by the game: detection's own look at it is in the log, with Windows'
// error, between the recovery's line and detection's, not only the recovery's look.
TEST_F(LogRunTest, DetectionsLookAtAHeldArchiveIsInTheLog)
{
    TestGame game(gameDir_, EditionNormal, kInstalled);
    const std::wstring log = Join(logs_, L"run.log");
    HANDLE held = CreateFileW(Join(game.Dir(), L"Arc04.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitArchiveLocked));
    CloseHandle(held);
    const std::string text = ReadLog(log);
    const std::size_t recovery = text.find("recovery: ");
    const std::size_t detection = text.find("detection: Arc04.dat cannot be opened");
    ASSERT_NE(recovery, std::string::npos) << text;
    ASSERT_NE(detection, std::string::npos) << text;
    const std::size_t look = text.find("\\Arc04.dat: in use (error 32 ERROR_SHARING_VIOLATION)", recovery);
    EXPECT_LT(look, detection) << text;
    EXPECT_EQ(game.ArchiveSize(L"Arc04.dat"), kNormalSize);
    DeleteFileW(log.c_str());
}

// On the read-only mount of tests/with-mounts.sh as the install folder: the refused write
// probe is in the log with Windows' own error.
TEST_F(LogRunTest, MountedReadOnlyInstallFolderLogsTheProbesError)
{
    const std::wstring dir = MountedFolder(kReadOnlyInstall);
    if (dir.empty())
        GTEST_SKIP() << "needs tests/with-mounts.sh to mount " << testing::PrintToString(kReadOnlyInstall);
    RegisterInstallLocation(dir);
    const std::wstring log = Join(logs_, L"run.log");
    EXPECT_EQ(RunQuietly(L"/S /LOG=\"" + log + L"\""), static_cast<DWORD>(ExitNoWriteAccess));
    const std::string text = ReadLog(log);
    const std::string probe = Utf8(L"probe new file " + Join(dir, L"Probe0.qv") + L": denied (error ");
    ExpectHolds(text, probe);
    ExpectHolds(text, "write probe: refused");
    // The code is the system's own: never 0, which says nothing.
    const std::size_t at = text.find(probe);
    if (at != std::string::npos) {
        const char first = text[at + probe.size()];
        EXPECT_TRUE(first >= '1' && first <= '9') << text.substr(at, 120);
    }
    EXPECT_EQ(FileSize(Join(dir, L"Arc04.dat")), kNormalSize);
    DeleteFileW(log.c_str());
}

} // namespace
