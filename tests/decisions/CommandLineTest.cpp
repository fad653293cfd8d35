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

} // namespace
