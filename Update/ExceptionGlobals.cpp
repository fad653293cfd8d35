// The runtime keeps its count of exceptions in flight and its stack of caught ones per
// thread, in thread-local storage that brings the emulated-TLS runtime and its locks
// (about 1.5 KB of the program file). The program runs on one thread and no exception
// crosses to another, so one record for the process does the same work.
#include <cxxabi.h>

namespace __cxxabiv1 {

// The record as the C++ ABI for exceptions lays it out.
struct __cxa_eh_globals {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

namespace {
__cxa_eh_globals processGlobals;
} // namespace

extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept { return &processGlobals; }
extern "C" __cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &processGlobals; }

} // namespace __cxxabiv1
