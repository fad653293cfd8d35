// No exception ever reaches std::terminate (the dialog layer catches them all), so the
// runtime's verbose handler, which prints a demangled type name to a console the program
// does not have, is replaced by a plain abort. That also keeps the demangler (about
// 45 KB) out of the program file.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    std::abort();
}

} // namespace __gnu_cxx
