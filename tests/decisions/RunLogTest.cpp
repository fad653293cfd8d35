// The log's lines: UTF-8 whatever the code page, one event a line, and a failed write
// remembered, never raised.
#include "StringLog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(RunLog, WritesEachLineInUtf8WithItsTime)
{
    const struct {
        const char* name;
        std::wstring text;
        std::uint32_t now;
        std::string line;
    } cases[] = {
        {"ASCII", L"detection: ok", 12, "    12 ms  detection: ok\r\n"},
        {"a late line", L"x", 1234567, "1234567 ms  x\r\n"},
        {"Japanese", L"修正パッチが適応されました。", 0,
         "     0 ms  \xE4\xBF\xAE\xE6\xAD\xA3\xE3\x83\x91\xE3\x83\x83\xE3\x83\x81\xE3\x81\x8C\xE9\x81\xA9\xE5\xBF\x9C"
         "\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82\r\n"},
        {"full-width mark of the save folder", L"Quorvint！", 0, "     0 ms  Quorvint\xEF\xBC\x81\r\n"},
        {"two bytes", L"\u00E9", 0, "     0 ms  \xC3\xA9\r\n"},
        {"surrogate pair", L"\U0001F600", 0, "     0 ms  \xF0\x9F\x98\x80\r\n"},
        {"lone high surrogate", std::wstring(1, static_cast<wchar_t>(0xD83D)) + L"a", 0, "     0 ms  \xEF\xBF\xBD" "a\r\n"},
        {"lone low surrogate", std::wstring(1, static_cast<wchar_t>(0xDE00)), 0, "     0 ms  \xEF\xBF\xBD\r\n"},
        {"a message of two lines", L"a\r\nb\nc", 0, "     0 ms  a  b c\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringLogOutput output;
        output.now = c.now;
        RunLog log(&output);
        log.Line(LogLine().Put("%s", {c.text.c_str()}));
        EXPECT_EQ(output.bytes, c.line);
        EXPECT_FALSE(log.Failed());
    }
}

// Paths under the account's folders are written from the folder's name, the longest that
// fits, so that the log shows no account's name; only a whole folder is one.
TEST(RunLog, WritesTheAccountsFoldersByTheirNames)
{
    const LogFolder folders[] = {
        {L"C:\\Users\\taro", "%USERPROFILE%"},
        {L"C:\\Users\\taro\\AppData\\Local\\Temp", "%TEMP%"},
        {nullptr, "%APPDATA%"},  // the shell gave none
    };
    const struct {
        const wchar_t* text;
        const char* line;
    } cases[] = {
        {L"install folder: C:\\Users\\taro\\Games\\Q", "install folder: %USERPROFILE%\\Games\\Q"},
        {L"create C:\\Users\\taro\\AppData\\Local\\Temp\\a.log: ok", "create %TEMP%\\a.log: ok"},
        {L"save folder: c:\\users\\TARO", "save folder: %USERPROFILE%"},
        {L"free space at C:\\Users\\taro: 5 MiB", "free space at %USERPROFILE%: 5 MiB"},
        {L" \"/LOG=C:\\Users\\taro\\x.log\"", " \"/LOG=%USERPROFILE%\\x.log\""},
        {L"move C:\\Users\\taro\\a to new C:\\Users\\taro\\b", "move %USERPROFILE%\\a to new %USERPROFILE%\\b"},
        {L"C:\\Users\\taro2\\x", "C:\\Users\\taro2\\x"},
        {L"C:\\Users\\tar", "C:\\Users\\tar"},
    };
    for (const auto& c : cases) {
        StringLogOutput output;
        RunLog log(&output);
        log.WriteFoldersAs(folders, 3);
        log.Line(LogLine().Put("%s", {c.text}));
        EXPECT_EQ(output.bytes, "     0 ms  " + std::string(c.line) + "\r\n");
    }
}

TEST(RunLog, PutsWordsNumbersAndPathsTogether)
{
    LogLine line;
    line.Put("Arc04.dat: %u bytes in %s", {2017333u, L"C:\\ゲーム"});
    line.Put("%3u, %a", {7u, "edition normal"});
    EXPECT_STREQ(line.Text(), L"Arc04.dat: 2017333 bytes in C:\\ゲーム007, edition normal");
    const struct {
        const char* format;
        std::uint32_t number;
        const wchar_t* text;
    } numbers[] = {
        {"%u", 0, L"0"},
        {"%u", 4294967295u, L"4294967295"},
        {"%6u ms", 12, L"000012 ms"},
        {"%2u", 123, L"123"},  // wider than its width: all digits
        {"%9u", 4294967295u, L"4294967295"},
    };
    for (const auto& n : numbers)
        EXPECT_STREQ(LogLine().Put(n.format, {n.number}).Text(), n.text) << n.format;
    EXPECT_STREQ(LogLine().Put("%s%a%a", {static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr), "x"}).Text(), L"x");
    EXPECT_STREQ(LogLine().Put("no marks").Text(), L"no marks");
}

// A format that asks for more than it is given never reads past its arguments or its end.
TEST(RunLog, AMarkWithoutItsArgumentEndsTheLine)
{
    const struct {
        const char* format;
        const wchar_t* text;
    } cases[] = {
        {"copy %s to new %s: ok", L"copy a to new "},
        {"%s, %u bytes", L"a, "},
        {"cut %", L"cut "},
        {"cut %3", L"cut "},
        {"%x and %s", L" and "},  // no such kind: its argument adds nothing
    };
    for (const auto& c : cases) {
        LogLine line;
        line.Put(c.format, {L"a"});
        EXPECT_STREQ(line.Text(), c.text) << c.format;
    }
}

// A path of any length cannot write past the line's room.
TEST(RunLog, CutsALineThatDoesNotFit)
{
    LogLine line;
    const std::wstring longText(3 * LogLine::kCapacity, L'\u30A2');
    line.Put("%s%a", {longText.c_str(), "x"});
    EXPECT_EQ(line.Length(), LogLine::kCapacity - 1);
    StringLogOutput output;
    RunLog log(&output);
    log.Line(line);
    EXPECT_EQ(output.bytes.size(), 6 + 5 + 3 * (LogLine::kCapacity - 1 - 11) + 2);
    EXPECT_EQ(output.bytes.substr(output.bytes.size() - 2), "\r\n");
}

TEST(RunLog, RemembersAFailureAndGoesOn)
{
    StringLogOutput output;
    RunLog log(&output);
    log.Line(LogLine().Put("one"));
    output.full = true;
    log.Line(LogLine().Put("two"));
    output.full = false;
    log.Line(LogLine().Put("three"));
    EXPECT_TRUE(log.Failed());
    EXPECT_EQ(output.bytes, "     0 ms  one\r\n     0 ms  three\r\n");
}

TEST(RunLog, OffOrUnopenedWritesNothing)
{
    RunLog off;
    off.Say(LogEvent::ExitCode, {1u});
    EXPECT_FALSE(off.On());
    EXPECT_FALSE(off.Failed());

    RunLog unopened(nullptr);
    unopened.Say(LogEvent::ExitCode, {1u});
    EXPECT_FALSE(unopened.On());
    EXPECT_TRUE(unopened.Failed());
}

} // namespace
