#include "Update/decisions/CommandLine.h"

#include <algorithm>

namespace {

// Switches are ASCII, so only A to Z fold, whatever the player's locale.
bool IsSwitch(const std::wstring& arg, const std::wstring& name)
{
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    return arg.size() == name.size() &&
           std::equal(arg.begin(), arg.end(), name.begin(), [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

} // namespace

RunOptions ParseCommandLine(const std::vector<std::wstring>& args)
{
    bool silent = false;
    bool removeSaves = false;
    bool unknown = false;
    for (const std::wstring& arg : args) {
        if (IsSwitch(arg, L"/S") || IsSwitch(arg, L"/SILENT"))
            silent = true;
        else if (IsSwitch(arg, L"/REMOVESAVES"))
            removeSaves = true;
        else
            unknown = true;
    }
    // A player at the screen gets the dialog as always, and its check box decides.
    if (!silent)
        return {RunMode::Dialog, false};
    // Nobody is at the screen to see a switch misread: patch only what was asked exactly.
    if (unknown)
        return {RunMode::BadCommandLine, false};
    return {RunMode::Unattended, removeSaves};
}
