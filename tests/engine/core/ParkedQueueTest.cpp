#include "engine/core/ParkedQueue.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ParkedQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { Scene::Active().Clear(); }
    void TearDown() override { Scene::Active().Clear(); }

    static std::vector<std::string> Names(const ParkedQueue<GameObject>& queue)
    {
        std::vector<std::string> names;
        for (const WeakRef<GameObject>& entry : queue)
        {
            names.push_back(entry.Get() ? entry->name : "-");
        }
        return names;
    }

    std::vector<GameObject*> Make(int count)
    {
        std::vector<GameObject*> made;
        for (int i = 0; i < count; ++i)
        {
            made.push_back(GameObject::Create("g" + std::to_string(next++)));
        }
        return made;
    }

    int next = 0;
};
} // namespace

// A queue whose front has moved round the ring grows without losing its order, many times over.
TEST_F(ParkedQueueTest, HandsOutInParkingOrderWhileTheRingWrapsAndGrows)
{
    ParkedQueue<GameObject> queue;
    std::vector<GameObject*> expected;
    size_t taken = 0;
    for (int round = 0; round < 6; ++round)
    {
        // Park more than are taken, so that each round's pushes land past the wrapped front.
        for (GameObject* go : Make(7 + 5 * round))
        {
            queue.Push(go);
            expected.push_back(go);
        }
        for (int i = 0; i < 5 + 3 * round; ++i)
        {
            ASSERT_EQ(queue.Pop(), expected[taken]) << "round " << round << " hand-out " << i;
            ++taken;
        }
        ASSERT_EQ(queue.size(), expected.size() - taken);
        ASSERT_EQ(queue.front().Get(), expected[taken]);
    }
    std::vector<std::string> rest;
    for (size_t i = taken; i < expected.size(); ++i)
    {
        rest.push_back(expected[i]->name);
    }
    EXPECT_EQ(Names(queue), rest) << "walking the queue sees the parked ones oldest first";
    while (taken < expected.size())
    {
        EXPECT_EQ(queue.Pop(), expected[taken++]);
    }
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_TRUE(queue.empty());
}

// Entries are not swept on every hand-out: the freed and the dying must still never come out,
// nor count as usable, nor make a hand-back of a new object look like a double one.
TEST_F(ParkedQueueTest, FreedAndDyingEntriesAreSkippedWhereverTheyWait)
{
    ParkedQueue<GameObject> queue;
    std::vector<GameObject*> made = Make(5);
    for (GameObject* go : made)
    {
        queue.Push(go);
    }
    Object::Destroy(made[0]);
    Object::Destroy(made[2]);
    Scene::Active().FlushDestroyed(); // 0 and 2 are freed
    Object::Destroy(made[3]);         // 3 is dying till the frame ends

    EXPECT_EQ(queue.size(), 5u) << "nothing swept yet";
    EXPECT_EQ(queue.LiveCount(), 3u) << "a dying object is still alive";
    EXPECT_TRUE(queue.HasMoreUsableThan(1));
    EXPECT_FALSE(queue.HasMoreUsableThan(2)) << "only 1 and 4 are usable";
    EXPECT_TRUE(queue.Contains(made[1]));

    queue.DropDeadFront();
    EXPECT_EQ(queue.front().Get(), made[1]);
    EXPECT_EQ(queue.Pop(), made[1]);
    EXPECT_EQ(queue.Pop(), made[4]) << "the freed and the dying in between are passed over";
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_FALSE(queue.HasMoreUsableThan(0));
}

TEST_F(ParkedQueueTest, DropDeadKeepsTheUsableInOrderAcrossTheWrap)
{
    ParkedQueue<GameObject> queue;
    std::vector<GameObject*> made = Make(20);
    for (size_t i = 0; i < 16; ++i)
    {
        queue.Push(made[i]);
    }
    for (int i = 0; i < 10; ++i)
    {
        queue.Pop();
    }
    for (size_t i = 16; i < 20; ++i)
    {
        queue.Push(made[i]); // these wrap round to the ring's start
    }
    for (size_t dead : {11u, 13u, 16u, 19u})
    {
        Object::Destroy(made[dead]);
    }
    queue.DropDead();
    EXPECT_EQ(Names(queue), (std::vector<std::string>{"g10", "g12", "g14", "g15", "g17", "g18"}));
    EXPECT_EQ(queue.LiveCount(), 6u);
}

TEST_F(ParkedQueueTest, ContainsFindsOnlyLivingEntriesOfThatObject)
{
    ParkedQueue<GameObject> queue;
    std::vector<GameObject*> made = Make(3);
    queue.Push(made[0]);
    queue.Push(made[1]);
    EXPECT_TRUE(queue.Contains(made[0]));
    EXPECT_TRUE(queue.Contains(made[1]));
    EXPECT_FALSE(queue.Contains(made[2]));
    EXPECT_FALSE(queue.Contains(nullptr));
    queue.Pop();
    EXPECT_FALSE(queue.Contains(made[0])) << "handed out is no longer parked";

    // A freed entry does not answer for whatever is made next, wherever it lands in memory.
    Object::Destroy(made[1]);
    Scene::Active().FlushDestroyed();
    for (GameObject* fresh : Make(8))
    {
        EXPECT_FALSE(queue.Contains(fresh)) << fresh->name;
    }
}
