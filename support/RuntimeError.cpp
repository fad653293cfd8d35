#include "support/RuntimeError.h"

namespace VLib3 {

VRuntimeError::VRuntimeError(const char* message) noexcept
{
    unsigned length = 0;
    for (; message && message[length] && length + 1 < kCapacity; ++length)
        message_[length] = message[length];
    message_[length] = '\0';
}

void ThrowRuntimeError(const char* message)
{
    throw VRuntimeError(message);
}

} // namespace VLib3
