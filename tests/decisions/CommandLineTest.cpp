// The switches; /S is strict, and without it nothing on the command line keeps the
// player from the dialog.
#include "Update/decisions/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseCommandLine, SwitchesWhatSIsRefusedAndWhatTheDialogIgnores)
{
    constexpr RunMode kDialog = RunMode::Dialog;
    constexpr RunMode kSilent = RunMode::Unattended;
    constexpr RunMode kBad = RunMode::BadCommandLine;
    const struct {
        std::vector<std::wstring> args;
        RunMode mode;
        bool removeSaves;
    } cases[] = {
        {{}, kDialog, false},
        {{L"/S"}, kSilent, false},
        {{L"/s"}, kSilent, false},
        {{L"/silent"}, kSilent, false},
        {{L"/SILENT"}, kSilent, false},
        {{L"/Silent"}, kSilent, false},
        {{L"/S", L"/S"}, kSilent, false},
        {{L"/S", L"/RemoveSaves"}, kSilent, true},
        {{L"/removesaves", L"/silent"}, kSilent, true},
        // With /S nothing but its switches, exactly: nobody is there to see one misread.
        {{L"/S", L"/X"}, kBad, false},
        {{L"/S", L"C:\\Games\\Quorvint"}, kBad, false},
        {{L"/S", L""}, kBad, false},
        {{L"/S", L"/RemoveSaves", L"/?"}, kBad, false},
        {{L"/S", L"S"}, kBad, false},
        {{L"/S", L"-S"}, kBad, false},
        {{L"/S", L"/"}, kBad, false},
        {{L"/S", L"/S="}, kBad, false},
        {{L"/S", L"/Silently"}, kBad, false},
        {{L"/S", L"/RemoveSave"}, kBad, false},
        {{L"/S", L"/\u017F"}, kBad, false},  // long s: only A to Z fold
        {{L"/S", L"/ｓ"}, kBad, false},      // full-width s
        // Without /S: the dialog, whatever else is there; its check box decides.
        {{L"/RemoveSaves"}, kDialog, false},
        {{L"C:\\Users\\p\\Downloads\\Arc04.dat"}, kDialog, false},  // a dragged file
        {{L"/X"}, kDialog, false},
        {{L"/?"}, kDialog, false},
        {{L"/X", L"/RemoveSaves", L"a b"}, kDialog, false},
        {{L"S"}, kDialog, false},
        {{L"-S"}, kDialog, false},
        {{L"/Silently"}, kDialog, false},
        {{L"/S /RemoveSaves"}, kDialog, false},  // one quoted argument
        {{L"/\u017F"}, kDialog, false},
        {{L"/ｓ"}, kDialog, false},
        {{L""}, kDialog, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunOptions options = ParseCommandLine(c.args);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.removeSaves, c.removeSaves);
    }
}

// /LOG and /LOG=file, in any case and anywhere, beside every other switch: the log is
// asked for, and the rest of the command line means what it means without it.
TEST(ParseCommandLine, LogBesideEveryOtherSwitch)
{
    const struct {
        const wchar_t* arg;
        const wchar_t* file;
    } logs[] = {
        {L"/LOG", L""},
        {L"/log", L""},
        {L"/Log", L""},
        {L"/LOG=C:\\Logs\\update.log", L"C:\\Logs\\update.log"},
        {L"/log=C:\\My Logs\\アップデート.log", L"C:\\My Logs\\アップデート.log"},  // quoted on the command line
        {L"/Log=update.log", L"update.log"},
        {L"/LOG==x", L"=x"},
    };
    const std::vector<std::vector<std::wstring>> others = {
        {},
        {L"/S"},
        {L"/silent"},
        {L"/RemoveSaves"},
        {L"/s", L"/removesaves"},
        {L"/RemoveSaves", L"/SILENT"},
        {L"/S", L"/X"},
        {L"/S", L"C:\\Games"},
        {L"/X"},
        {L"C:\\Users\\p\\Downloads\\Arc04.dat"},
    };
    for (const auto& log : logs) {
        for (const auto& rest : others) {
            for (std::size_t at = 0; at <= rest.size(); ++at) {
                std::vector<std::wstring> args = rest;
                args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), log.arg);
                SCOPED_TRACE(testing::PrintToString(args));
                const RunOptions without = ParseCommandLine(rest);
                const RunOptions options = ParseCommandLine(args);
                EXPECT_EQ(options.mode, without.mode);
                EXPECT_EQ(options.removeSaves, without.removeSaves);
                EXPECT_TRUE(options.log);
                EXPECT_EQ(options.logFile, log.file);
            }
        }
    }
}

TEST(ParseCommandLine, WhatIsNoLogSwitch)
{
    const struct {
        std::vector<std::wstring> args;
        RunMode mode;
        bool log;
        std::wstring file;
    } cases[] = {
        {{L"/S", L"/LOG="}, RunMode::BadCommandLine, false, L""},  // a file with no name
        {{L"/S", L"/LOGS"}, RunMode::BadCommandLine, false, L""},
        {{L"/S", L"/LOG:x.log"}, RunMode::BadCommandLine, false, L""},
        {{L"/S", L"/LO"}, RunMode::BadCommandLine, false, L""},
        {{L"/S", L"LOG"}, RunMode::BadCommandLine, false, L""},
        {{L"/S", L"-LOG"}, RunMode::BadCommandLine, false, L""},
        {{L"/S", L"/ŁOG"}, RunMode::BadCommandLine, false, L""},  // only A to Z fold
        {{L"/S", L"/LOG x.log"}, RunMode::BadCommandLine, false, L""},  // one quoted argument
        {{L"/LOG="}, RunMode::Dialog, false, L""},
        // The last one counts, as with any installer.
        {{L"/LOG=a.log", L"/LOG"}, RunMode::Dialog, true, L""},
        {{L"/LOG", L"/LOG=b.log"}, RunMode::Dialog, true, L"b.log"},
        {{L"/S", L"/LOG=a.log", L"/log=b.log"}, RunMode::Unattended, true, L"b.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const RunOptions options = ParseCommandLine(c.args);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.log, c.log);
        EXPECT_EQ(options.logFile, c.file);
    }
}

} // namespace
