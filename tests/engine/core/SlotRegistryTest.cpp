/*
 * Drives a registry of member pointers that writes each member's index into the member itself,
 * through the field pointer given as template argument. Members join with Add, may be announced
 * earlier with Expect, and leave with Remove; ForEach and Members go through those present in
 * joining order. The tests read the slot field after each stage, because the registry and its
 * members share that number and it must follow the entry when gaps close.
 */
#include "engine/core/SlotRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Member
{
    int id = 0;
    // Written by the registry: -1 is outside, -2 is expected but not yet joined, and 0 or more is
    // the index in the list.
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
                // The walk stands at index 0 and b waits at index 1, so this opens a gap ahead of
                // the walk.
                registry.Remove(&b); // not visited any more
                registry.Add(&late); // visited in this walk
            }
        });
    EXPECT_EQ(visited, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(b.slot, -1);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(c.slot, 1);
    // During the walk the slots were a 0, c 2, late 3 with a gap at 1; closing it moves c to 1 and
    // late to 2.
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
    // With c and a gone, b and d close up to 0 and 1.
    EXPECT_EQ(b.slot, 0);
    EXPECT_EQ(d.slot, 1);
    EXPECT_EQ(c.slot, -1);
}

TEST(SlotRegistryTest, ExpectedMembersHaveRoomAfterTheNextWalkAndJoinWithoutTheListGrowing)
{
    Registry registry;
    std::vector<Member> members(40);
    registry.Add(&members[0]);
    for (size_t i = 1; i < members.size(); ++i)
    {
        registry.Expect(&members[i]);
        EXPECT_EQ(members[i].slot, -2);
    }
    registry.Expect(&members[0]); // already in: stays where it is
    EXPECT_EQ(members[0].slot, 0);
    EXPECT_EQ(registry.Count(), 1);
    registry.ForEach([](Member&) {});
    const size_t room = registry.Capacity();
    // One member plus 39 expected ones need room for 40.
    EXPECT_GE(room, members.size());
    const Member* const* storage = registry.Members().data();
    for (Member& m : members)
    {
        registry.Add(&m);
    }
    EXPECT_EQ(registry.Count(), static_cast<int>(members.size()));
    // An unchanged data pointer shows that the 39 joins did not reallocate the list.
    EXPECT_EQ(registry.Members().data(), storage);
    for (size_t i = 0; i < members.size(); ++i)
    {
        EXPECT_EQ(members[i].slot, static_cast<int>(i));
    }
}

TEST(SlotRegistryTest, AnExpectedMemberRemovedBeforeJoiningIsNoLongerWaitedFor)
{
    Registry registry;
    Member kept{1};
    Member gone{2};
    registry.Expect(&kept);
    registry.Expect(&gone);
    registry.Remove(&gone);
    EXPECT_EQ(gone.slot, -1);
    EXPECT_EQ(registry.Count(), 0);
    registry.Add(&kept);
    registry.ForEach([](Member&) {});
    EXPECT_EQ(registry.Members().size(), 1u);
    // Only the members and those still expected are made room for: a second list of the same
    // members, never expected, grows no less.
    Registry plain;
    // Remove put gone's slot back to -1, so it can join another registry; with one slot field it
    // can be in just one at a time.
    plain.Add(&gone);
    plain.ForEach([](Member&) {});
    EXPECT_EQ(registry.Capacity(), plain.Capacity());
}
