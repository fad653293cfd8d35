#include "host/HostCommandLine.h"

#include <windows.h>
#include <shellapi.h>

namespace host {

namespace {

// The array CommandLineToArgvW hands out, freed on every path.
class ArgumentArray {
public:
    ArgumentArray() : argv_(CommandLineToArgvW(GetCommandLineW(), &count_)) {}
    ~ArgumentArray()
    {
        if (argv_)
            LocalFree(argv_);
    }
    ArgumentArray(const ArgumentArray&) = delete;
    ArgumentArray& operator=(const ArgumentArray&) = delete;

    int Count() const { return argv_ ? count_ : 0; }
    const wchar_t* operator[](int i) const { return argv_[i]; }

private:
    int count_ = 0;
    wchar_t** argv_;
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
