#include "support/RuntimeError.h"

#include <stdexcept>

namespace VLib3 {

void ThrowRuntimeError(const char* message)
{
    throw std::runtime_error(message);
}

} // namespace VLib3
