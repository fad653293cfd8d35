// The one owner of every handle: a value given back twice would give back whatever the
// system has handed that value to since; one never given back leaks.
#include "host/HostOwned.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Records each value given back; refuses those in `refused`.
struct Recorded {
    using Value = int;
    static std::vector<int> closed;
    static int refused;
    static bool Close(Value value) noexcept
    {
        closed.push_back(value);
        return value != refused;
    }
};
std::vector<int> Recorded::closed;
int Recorded::refused = 0;

using Owner = host::Owned<Recorded>;

class HostOwned : public testing::Test {
protected:
    void SetUp() override
    {
        Recorded::closed.clear();
        Recorded::refused = 0;
    }
};

TEST_F(HostOwned, GivesEachValueBackOnceWhateverMovesIt)
{
    {
        Owner first(1);
        Owner second(2);
        Owner empty;
        Owner moved(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        second = std::move(moved);  // gives 2 back now, takes 1
        EXPECT_EQ(Recorded::closed, std::vector<int>({2}));
        EXPECT_FALSE(moved.IsOpen());
        auto& self = second;
        second = std::move(self);  // keeps 1, gives nothing back
        EXPECT_EQ(second.Get(), 1);
        EXPECT_EQ(Recorded::closed, std::vector<int>({2}));
    }
    // The emptied owners went without giving anything back.
    EXPECT_EQ(Recorded::closed, std::vector<int>({2, 1}));
}

TEST_F(HostOwned, ReleasedValueIsTheCallersAndCloseSaysWhetherTheSystemTookItBack)
{
    {
        Owner released(3);
        EXPECT_EQ(released.Release(), 3);
        EXPECT_FALSE(released.IsOpen());
    }
    EXPECT_TRUE(Recorded::closed.empty());

    Recorded::refused = 4;
    Owner refused(4);
    EXPECT_FALSE(refused.Close());
    EXPECT_FALSE(refused.IsOpen());  // never tried a second time
    EXPECT_TRUE(refused.Close());    // nothing left to give back
    EXPECT_EQ(Recorded::closed, std::vector<int>({4}));
}

} // namespace
