/*
 * Checks a pointer whose owners of one object are linked through Previous and Next, the last one
 * disposing of the object. Counted raises an int of the test's as it is destroyed, which shows an
 * object that went too early, twice or not at all.
 */
#include "patch/LinkedPtr.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Counts its own disposals.
struct Counted {
    explicit Counted(int* disposals) : disposals(disposals) {}
    ~Counted() { ++*disposals; }
    int* disposals;
};

using Owner = LinkedPtr<Counted>;

TEST(LinkedPtr, CopyJoinsTheChainRightAfterItsSource)
{
    // Declared before the owners, so that it is still there when they are destroyed and Counted
    // writes to it.
    int disposals = 0;
    Owner first(new Counted(&disposals));
    Owner last(first);
    Owner middle(first);  // goes between first and last
    EXPECT_EQ(first.Previous(), nullptr);
    EXPECT_EQ(first.Next(), &middle);
    EXPECT_EQ(middle.Previous(), &first);
    EXPECT_EQ(middle.Next(), &last);
    EXPECT_EQ(last.Previous(), &middle);
    EXPECT_EQ(last.Next(), nullptr);
    EXPECT_EQ(middle.Get(), first.Get());
}

TEST(LinkedPtr, OnlyTheLastOwnerDisposes)
{
    // Owners 0, 1 and 2 in a chain, released in every order.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        int disposals = 0;
        // An optional lets each owner be destroyed by itself, in the order the case asks for.
        std::optional<Owner> owners[3];
        owners[0].emplace(new Counted(&disposals));
        owners[1].emplace(*owners[0]);
        owners[2].emplace(*owners[1]);
        owners[order[0]].reset();
        owners[order[1]].reset();
        EXPECT_EQ(disposals, 0) << "order " << order[0] << order[1] << order[2];
        // For {1, 0, 2} the middle owner goes first, which must join 0 and 2; then 0 goes and 2
        // must be left with no neighbour.
        const Owner& survivor = *owners[order[2]];
        EXPECT_EQ(survivor.Previous(), nullptr);
        EXPECT_EQ(survivor.Next(), nullptr);
        owners[order[2]].reset();
        EXPECT_EQ(disposals, 1) << "order " << order[0] << order[1] << order[2];
    }
}

Owner MakeOwner(int* disposals)
{
    // The return may build the result in place or pass through a second owner; either way one must
    // remain.
    Owner local(new Counted(disposals));
    return local;
}

TEST(LinkedPtr, ResultHandedBackHasOneOwner)
{
    int disposals = 0;
    {
        Owner owner = MakeOwner(&disposals);
        EXPECT_EQ(owner.Previous(), nullptr);
        EXPECT_EQ(owner.Next(), nullptr);
        EXPECT_EQ(disposals, 0);
    }
    EXPECT_EQ(disposals, 1);
}

TEST(LinkedPtr, EmptyOwnersStayUnlinked)
{
    Owner empty;
    // Sharing nothing, the two must not become neighbours.
    Owner copy(empty);
    EXPECT_FALSE(copy);
    EXPECT_EQ(empty.Next(), nullptr);
    EXPECT_EQ(copy.Previous(), nullptr);
}

} // namespace
