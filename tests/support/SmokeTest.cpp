#include <gtest/gtest.h>
#include <windows.h>
TEST(Smoke, CodePage) { EXPECT_NE(GetACP(), 0u); printf("ACP %u\n", GetACP()); }
