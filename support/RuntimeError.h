#pragma once

namespace VLib3 {

// The one way the support library fails: a std::runtime_error with a short ASCII message.
[[noreturn]] void ThrowRuntimeError(const char* message);

} // namespace VLib3
