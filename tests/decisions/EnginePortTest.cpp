// The real port: what the unattended run asks of it must reach Windows. Its other steps
// are the engine's, tested with the engine.
#include "Update/engine/RealEnginePort.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(RealEnginePort, NoSystemErrorBoxesQuietsThisProcess)
{
    const UINT quiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    const UINT before = SetErrorMode(0);
    RealEnginePort().NoSystemErrorBoxes();
    const UINT after = SetErrorMode(before);
    EXPECT_EQ(after & quiet, quiet);
}

} // namespace
