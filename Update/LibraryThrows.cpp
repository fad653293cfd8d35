// The standard library reports misuse (a string or vector past its largest size, an index
// out of range) through these functions. The runtime's own versions raise std::logic_error
// and its kin, whose copy-on-write message string brings about 45 KB of string code into
// the program file for errors it never meets. Here they raise the support library's error,
// which every handler of the program catches as a std::exception, with the same text.
#include "Update/decisions/ExitCode.h"
#include "Update/decisions/RunLog.h"
#include "support/RuntimeError.h"

#include <bits/functexcept.h>
#include <cstdlib>
#include <new>
#include <typeinfo>

namespace std {

void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_alloc(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_domain_error(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_invalid_argument(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_length_error(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_out_of_range(const char* message) { throw VLib3::VRuntimeError(message); }
// The format's arguments are left out: the text says which operation it was.
void __throw_out_of_range_fmt(const char* format, ...) { throw VLib3::VRuntimeError(format); }
void __throw_runtime_error(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_range_error(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_overflow_error(const char* message) { throw VLib3::VRuntimeError(message); }
void __throw_underflow_error(const char* message) { throw VLib3::VRuntimeError(message); }

// A failed bounds check is a fault of the program, not of the player's files: it ends the
// process at once with the unexpected-error code, without abort()'s box (see the terminate
// handler); an interrupted patch is ended by the next start. The runtime's version prints
// the demangled function name to a console the program does not have, and brings printf
// and the demangler (about 100 KB) with it.
void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept
{
    LogTheAbruptEnd(ExitUnexpectedError);
    std::_Exit(ExitUnexpectedError);
}

} // namespace std
