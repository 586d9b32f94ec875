/*
 * Sends messages to small receivers that write to a shared list of calls, and reads that list to
 * see who was still registered. Subscriptions made through a Subscriptions object must end with
 * Clear() or with its destruction, while a callback registered directly with Send stays.
 */
#include "core/Subscriptions.h"
#include "core/Send.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Args = std::vector<std::any>;

// Keys nobody in the game sends, so these tests own them.
constexpr SendType KeyA = SendType::TimeUpdate;
constexpr SendType KeyB = SendType::SignChane;

struct Receiver
{
    std::vector<std::string>* calls = nullptr;
    void OnA(const Args&) { calls->push_back("A"); }
    void OnB(const Args&) { calls->push_back("B"); }
};

struct Other
{
    std::vector<std::string>* calls = nullptr;
    void OnA(const Args&) { calls->push_back("other"); }
};
} // namespace

TEST(SubscriptionsTest, ClearRemovesExactlyWhatWasAddedAndLeavesOthers)
{
    std::vector<std::string> calls;
    Receiver receiver{&calls};
    Other other{&calls};
    // Registered first, which is why "other" comes before "A" in the list expected below.
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&other, &Other::OnA));
    Subscriptions subs;
    subs.Add(KeyA, BroadcastCallBack::Of(&receiver, &Receiver::OnA));
    subs.Add(KeyB, BroadcastCallBack::Of(&receiver, &Receiver::OnB));
    Send::SendMsg(KeyA);
    Send::SendMsg(KeyB);
    EXPECT_EQ(calls, (std::vector<std::string>{"other", "A", "B"}));

    calls.clear();
    subs.Clear();
    EXPECT_TRUE(subs.Empty());
    Send::SendMsg(KeyA);
    Send::SendMsg(KeyB);
    EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
    // Nothing else removes this direct registration, and it points at a local that is about to go.
    Send::UnregisterMsg(KeyA, BroadcastCallBack::Of(&other, &Other::OnA));
}

TEST(SubscriptionsTest, GoingOutOfScopeUnregisters)
{
    std::vector<std::string> calls;
    Receiver receiver{&calls};
    {
        Subscriptions subs;
        subs.Add(KeyA, BroadcastCallBack::Of(&receiver, &Receiver::OnA));
        Send::SendMsg(KeyA);
    }
    // A callback still registered here would add a second "A".
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}
