// The program's switches. "/S" or "/silent" (any case) patches without a window,
// removing the saves only when "/RemoveSaves" is given too. Without /S the program shows
// its dialog whatever the command line holds: a file dragged onto it or an argument
// added by a shortcut is not ours, and the dialog's check box decides about the saves.
// "/LOG" writes a log of the run to the temporary folder, "/LOG=file" to that file; both
// with and without /S.
#pragma once
#include <string>
#include <vector>

enum class RunMode {
    Dialog,
    Unattended,
    BadCommandLine,  // with /S, an unknown switch or a stray argument: nothing is patched
};

struct RunOptions {
    RunMode mode = RunMode::Dialog;
    bool removeSaves = false;  // only ever true in the unattended mode
    bool log = false;
    std::wstring logFile;      // empty with log: a new file in the temporary folder
};

// args: the arguments after the program's own name, as Windows splits them.
RunOptions ParseCommandLine(const std::vector<std::wstring>& args);

// Whether `arg` is one of the switches above, which the log may show as given; any other
// argument (a file dragged onto the program, a player's note) it only counts.
bool IsKnownSwitch(const std::wstring& arg);
