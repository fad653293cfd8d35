#pragma once
#include <string>
#include <vector>

namespace host {

// The arguments after the program's own name, split as Windows splits them (quotes,
// backslashes); empty when the command line cannot be split.
std::vector<std::wstring> CommandLineArguments();

} // namespace host
