#include "Update/decisions/CommandLine.h"

#include <algorithm>

namespace {

// Switches are ASCII, so only A to Z fold, whatever the player's locale.
bool StartsWithSwitch(const std::wstring& arg, const std::wstring& name)
{
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
    return arg.size() >= name.size() &&
           std::equal(name.begin(), name.end(), arg.begin(), [&](wchar_t a, wchar_t b) { return fold(a) == fold(b); });
}

bool IsSwitch(const std::wstring& arg, const std::wstring& name)
{
    return arg.size() == name.size() && StartsWithSwitch(arg, name);
}

} // namespace

bool IsKnownSwitch(const std::wstring& arg)
{
    return IsSwitch(arg, L"/S") || IsSwitch(arg, L"/SILENT") || IsSwitch(arg, L"/REMOVESAVES") ||
           IsSwitch(arg, L"/LOG") || (arg.size() > 5 && StartsWithSwitch(arg, L"/LOG="));
}

RunOptions ParseCommandLine(const std::vector<std::wstring>& args)
{
    RunOptions options;
    bool silent = false;
    bool unknown = false;
    const std::wstring logTo = L"/LOG=";
    for (const std::wstring& arg : args) {
        if (IsSwitch(arg, L"/S") || IsSwitch(arg, L"/SILENT")) {
            silent = true;
        } else if (IsSwitch(arg, L"/REMOVESAVES")) {
            options.removeSaves = true;
        } else if (IsSwitch(arg, L"/LOG")) {
            options.log = true;
            options.logFile.clear();
        } else if (arg.size() > logTo.size() && StartsWithSwitch(arg, logTo)) {
            options.log = true;
            options.logFile = arg.substr(logTo.size());
        } else {
            unknown = true;
        }
    }
    // A player at the screen gets the dialog as always, and its check box decides.
    if (!silent) {
        options.removeSaves = false;
        return options;
    }
    // Nobody is at the screen to see a switch misread: patch only what was asked exactly.
    if (unknown)
        return {RunMode::BadCommandLine, false, options.log, options.logFile};
    options.mode = RunMode::Unattended;
    return options;
}
