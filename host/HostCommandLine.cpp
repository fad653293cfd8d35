/*
 * Lets Windows split the process's command line and copies the pieces into strings, so the result
 * outlives the array Windows allocated.
 */
#include "host/HostCommandLine.h"

#include "host/HostHandle.h"

#include <windows.h>
#include <shellapi.h>

namespace host {

namespace {

// The array CommandLineToArgvW hands out, freed on every path.
class ArgumentArray {
public:
    ArgumentArray() : array_(CommandLineToArgvW(GetCommandLineW(), &count_)) {}

    int Count() const { return array_ ? count_ : 0; }
    const wchar_t* operator[](int i) const { return static_cast<wchar_t**>(array_.Get())[i]; }

private:
    // Must stay ahead of array_, whose initialiser writes the count here: initialised later, the 0
    // would wipe it.
    int count_ = 0;
    Owned<LocalMemory> array_;
};

} // namespace

std::vector<std::wstring> CommandLineArguments()
{
    const ArgumentArray argv;
    std::vector<std::wstring> args;
    for (int i = 1; i < argv.Count(); ++i)
        args.emplace_back(argv[i]);
    return args;
}

} // namespace host
