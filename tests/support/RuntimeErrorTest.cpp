// The support library's error: its message kept whole, or cut inside its own buffer.
#include "support/RuntimeError.h"
#include "support/VPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string MessageOf(const char* message)
{
    try {
        VLib3::ThrowRuntimeError(message);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(none)";
}

TEST(RuntimeError, KeepsItsMessageInItsOwnBuffer)
{
    const std::string longest(VLib3::VRuntimeError::kCapacity - 1, 'x');
    const struct {
        std::string message;
        std::string what;
    } cases[] = {
        {"VOStream Write Err!!", "VOStream Write Err!!"},
        {"Err VPath::Create Over _MAX_PATH", "Err VPath::Create Over _MAX_PATH"},
        {"", ""},
        {longest, longest},
        {longest + "yz", longest},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf(c.message.c_str()), c.what) << c.message.size();
}

TEST(RuntimeError, OutlivesTheTextItWasMadeFrom)
{
    std::string text = "err VIStream Open";
    const VLib3::VRuntimeError error(text.c_str());
    text.assign(text.size(), '#');
    EXPECT_STREQ(error.what(), "err VIStream Open");
    const VLib3::VRuntimeError copy = error;
    EXPECT_STREQ(copy.what(), "err VIStream Open");
}

TEST(RuntimeError, AnOverLongPathIsOneOfThem)
{
    try {
        throw VLib3::VPathTooLong();
    } catch (const VLib3::VRuntimeError& error) {
        EXPECT_STREQ(error.what(), "Err VPath::Create Over _MAX_PATH");
    }
}

} // namespace
