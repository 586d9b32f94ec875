#include "engine/core/SlotRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Member
{
    int id = 0;
    int slot = -1;
};
using Registry = SlotRegistry<Member, &Member::slot>;
} // namespace

TEST(SlotRegistryTest, AddingTwiceOrRemovingAStrangerChangesNothing)
{
    Registry registry;
    Member a{1};
    Member stranger{2};
    registry.Add(&a);
    registry.Add(&a);
    registry.Remove(&stranger);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(stranger.slot, -1);
}

TEST(SlotRegistryTest, MembersLeavingAndJoiningDuringAWalkAreHandledAndGapsClose)
{
    Registry registry;
    Member a{1};
    Member b{2};
    Member c{3};
    Member late{4};
    registry.Add(&a);
    registry.Add(&b);
    registry.Add(&c);
    std::vector<int> visited;
    registry.ForEach(
        [&](Member& m)
        {
            visited.push_back(m.id);
            if (m.id == 1)
            {
                registry.Remove(&b); // not visited any more
                registry.Add(&late); // visited in this walk
            }
        });
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(b.slot, -1);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(c.slot, 1);
    EXPECT_EQ(late.slot, 2);

    // After compaction the renumbered slots still find their members.
    registry.Remove(&late);
    visited.clear();
    registry.ForEach([&](Member& m) { visited.push_back(m.id); });
    EXPECT_EQ(visited, (std::vector<int>{1, 3}));
    EXPECT_EQ(late.slot, -1);
}

TEST(SlotRegistryTest, MembersListsTheLiveInJoiningOrderAndTheirSlotsStillRemoveThem)
{
    Registry registry;
    Member a{1};
    Member b{2};
    Member c{3};
    Member d{4};
    registry.Add(&a);
    registry.Add(&b);
    registry.Add(&c);
    registry.Remove(&a);
    registry.Add(&d);
    registry.Add(&a); // back in: joins at the end
    const auto ids = [&]
    {
        std::vector<int> out;
        for (const Member* m : registry.Members())
        {
            out.push_back(m->id);
        }
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 4, 1}));
    registry.Remove(&c);
    registry.Remove(&a);
    EXPECT_EQ(ids(), (std::vector<int>{2, 4}));
    EXPECT_EQ(b.slot, 0);
    EXPECT_EQ(d.slot, 1);
    EXPECT_EQ(c.slot, -1);
}
