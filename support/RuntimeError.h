#pragma once
#include <exception>

namespace VLib3 {

// What the support library raises: a short ASCII message in a fixed buffer, so that
// raising it allocates nothing and brings none of the runtime's string machinery.
class VRuntimeError : public std::exception {
public:
    static constexpr unsigned kCapacity = 64;  // the longest message is 32 characters

    // A longer message is cut to kCapacity - 1 characters.
    explicit VRuntimeError(const char* message) noexcept;
    const char* what() const noexcept override { return message_; }

private:
    char message_[kCapacity];
};

// The one way the support library fails: a VRuntimeError with a short ASCII message.
[[noreturn]] void ThrowRuntimeError(const char* message);

} // namespace VLib3
