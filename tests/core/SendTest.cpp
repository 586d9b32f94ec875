/*
 * Pins down how Send delivers messages: in what order, to whom, and what happens when the listener
 * list changes during a send. Listeners write their names into one shared list, so a test reads
 * the order of calls from it. The table of listeners is shared by the whole process and refers to
 * receivers by address, so the entries of both test keys are cleared before and after each test.
 * Delivery is a direct call inside SendMsg, which is why nested sends, removals and exceptions
 * take effect at once.
 */
#include "core/Send.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Args = std::vector<std::any>;

// Keys nobody in the game sends, so these tests own them.
constexpr SendType KeyA = SendType::TimeUpdate;
constexpr SendType KeyB = SendType::SignChane;

// Callbacks hold the address of this object, so it must stay in place and alive while it is
// registered.
struct Listener
{
    std::vector<std::string>* calls = nullptr;
    std::string name;
    std::function<void()> action;
    // Kept to compare addresses, which shows whether the array was shared or copied. It is valid
    // only as long as the sender's array.
    const Args* lastArgs = nullptr;

    void OnMsg(const Args& objs)
    {
        lastArgs = &objs;
        // The name is noted before the action runs, so calls made from inside the action appear
        // after it in the list.
        calls->push_back(name);
        if (action)
        {
            action();
        }
    }
    void OnOther(const Args&) { calls->push_back(name + ".other"); }
    // Builds a new callback each time. That also works for removal, because entries are compared
    // by receiver and method.
    BroadcastCallBack Callback() { return BroadcastCallBack::Of(this, &Listener::OnMsg); }
};

class SendTest : public ::testing::Test
{
protected:
    void SetUp() override { ClearKeys(); }
    // The entries point to listeners local to the test body, which are already gone here.
    void TearDown() override { ClearKeys(); }
    // Lists stay in the table (they are never removed); only their entries go.
    static void ClearKeys()
    {
        for (SendType key : {KeyA, KeyB})
        {
            // A lookup with find does not add a list for a key that was never registered.
            auto found = Send::Instance().broadcastTable.find(key);
            if (found != Send::Instance().broadcastTable.end())
            {
                found->second.clear();
            }
        }
    }
    Listener Make(const std::string& name) { return Listener{&calls, name, {}, nullptr}; }
    std::vector<std::string> calls;
};
} // namespace

TEST_F(SendTest, HandlersRunInRegistrationOrderAndShareTheArray)
{
    Listener a = Make("A"), b = Make("B"), c = Make("C");
    Send::RegisterMsg(KeyA, a.Callback());
    Send::RegisterMsg(KeyA, b.Callback());
    Send::RegisterMsg(KeyA, c.Callback());
    const Args args{std::any(3.5), std::any(true)};
    Send::SendMsg(KeyA, args);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(a.lastArgs, &args);
    EXPECT_EQ(c.lastArgs, &args);
}

TEST_F(SendTest, MessageWithoutArgumentsUsesTheSharedEmptyArray)
{
    Listener a = Make("A");
    Send::RegisterMsg(KeyA, a.Callback());
    Send::SendMsg(KeyA);
    // This has to be an ASSERT: if the handler did not run, lastArgs is null and the next line
    // would dereference it.
    ASSERT_EQ(a.lastArgs, &Send::EmptyArgs);
    EXPECT_TRUE(a.lastArgs->empty());
}

TEST_F(SendTest, NestedSendIsDeliveredBeforeTheNextOuterHandler)
{
    Listener a = Make("A"), b = Make("B"), c = Make("C"), inner = Make("inner");
    b.action = [&]
    {
        // The inner send finishes before this call returns, so "inner" comes before "B.after", and
        // C has to wait for both.
        Send::SendMsg(KeyB);
        calls.push_back("B.after");
    };
    Send::RegisterMsg(KeyA, a.Callback());
    Send::RegisterMsg(KeyA, b.Callback());
    Send::RegisterMsg(KeyA, c.Callback());
    Send::RegisterMsg(KeyB, inner.Callback());
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "inner", "B.after", "C"}));
}

TEST_F(SendTest, HandlerRemovingItselfMakesTheNextOneMissThisSendOnly)
{
    Listener a = Make("A"), b = Make("B"), c = Make("C");
    // The send walks the list by position. B at position 1 removes itself, C moves from 2 to 1,
    // and the walk goes on at 2, where the list has ended. The next send finds A and C and reaches
    // both.
    b.action = [&] { Send::UnregisterMsg(KeyA, b.Callback()); };
    Send::RegisterMsg(KeyA, a.Callback());
    Send::RegisterMsg(KeyA, b.Callback());
    Send::RegisterMsg(KeyA, c.Callback());
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    calls.clear();
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
}

TEST_F(SendTest, HandlerRemovingAnEarlierEntryAlsoShiftsTheNextOne)
{
    Listener a = Make("A"), b = Make("B"), c = Make("C");
    // B at position 1 removes A, so B moves to 0 and C to 1, and the walk goes on at 2 past the
    // end. In the second send A is already gone, the removal changes nothing, and C is reached.
    b.action = [&] { Send::UnregisterMsg(KeyA, a.Callback()); };
    Send::RegisterMsg(KeyA, a.Callback());
    Send::RegisterMsg(KeyA, b.Callback());
    Send::RegisterMsg(KeyA, c.Callback());
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    calls.clear();
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));
}

TEST_F(SendTest, HandlerRegisteredDuringASendIsCalledInThatSend)
{
    Listener a = Make("A"), b = Make("B"), late = Make("late");
    a.action = [&]
    {
        // The new entry goes to the end of the list, and the send looks at the current length as
        // it goes, so it gets there. The repeated B neither runs twice nor moves behind "late".
        Send::RegisterMsg(KeyA, late.Callback());
        // Registering an entry that is already there changes nothing.
        Send::RegisterMsg(KeyA, b.Callback());
    };
    Send::RegisterMsg(KeyA, a.Callback());
    Send::RegisterMsg(KeyA, b.Callback());
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "late"}));
}

TEST_F(SendTest, SameReceiverAndMethodIsOneListener)
{
    Listener a = Make("A");
    Send::RegisterMsg(KeyA, a.Callback());
    // Built separately but with the same receiver and method, so it counts as the entry already
    // there.
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&a, &Listener::OnMsg));
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));

    // One removal, with a callback built afresh, takes it away.
    Send::UnregisterMsg(KeyA, BroadcastCallBack::Of(&a, &Listener::OnMsg));
    calls.clear();
    Send::SendMsg(KeyA);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Send::Instance().broadcastTable.count(KeyA), 1u) << "an emptied list stays in the table";
}

TEST_F(SendTest, OtherReceiverOrOtherMethodIsAnotherListener)
{
    Listener a = Make("A"), b = Make("B");
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&a, &Listener::OnMsg));
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&b, &Listener::OnMsg));
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&a, &Listener::OnOther));
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A.other"}));

    // Only the pair of A and OnMsg goes; A's other method stays registered and the order of the
    // rest is kept.
    Send::UnregisterMsg(KeyA, BroadcastCallBack::Of(&a, &Listener::OnMsg));
    calls.clear();
    Send::SendMsg(KeyA);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "A.other"}));
}

namespace
{
// Has a virtual table pointer and a member, so it takes up the front of Derived and pushes Base to
// a later address.
struct Padding
{
    virtual ~Padding() = default;
    double filler = 0.0;
};
struct Base
{
    virtual ~Base() = default;
    // Adds 1 where the override adds 10, so the total tells which body ran and how often.
    virtual void OnHit(const Args&) { hits += 1; }
    virtual void OnMiss(const Args&) { misses += 1; }
    int hits = 0;
    int misses = 0;
};
// Base sits at an offset inside Derived, so Derived* and Base* differ as addresses.
struct Derived : Padding, Base
{
    void OnHit(const Args&) override { hits += 10; }
};
} // namespace

TEST_F(SendTest, IdentityHoldsThroughBaseAndDerivedPointersAndVirtualMethods)
{
    Derived d;
    Base* asBase = &d;
    // Makes sure the two addresses really differ; otherwise the test would prove nothing about
    // converting them.
    ASSERT_NE(static_cast<void*>(&d), static_cast<void*>(asBase));
    // Registered through Derived* and again through Base*. Both must come down to the same
    // receiver, or OnHit would run twice and hits would be 20.
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&d, &Base::OnHit));
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(asBase, &Base::OnHit));
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(asBase, &Base::OnMiss));
    Send::SendMsg(KeyA);
    EXPECT_EQ(d.hits, 10) << "one entry, dispatched to the override";
    EXPECT_EQ(d.misses, 1) << "two virtual methods are two listeners";

    // Removing through the derived pointer must also find the entry. In the second send hits stays
    // at 10 while misses goes on to 2.
    Send::UnregisterMsg(KeyA, BroadcastCallBack::Of(&d, &Base::OnHit));
    Send::SendMsg(KeyA);
    EXPECT_EQ(d.hits, 10);
    EXPECT_EQ(d.misses, 2);
}

TEST_F(SendTest, LambdasAreNamedByReceiverAndKey)
{
    int owner = 0;
    int count = 0;
    // Lambdas cannot be compared with each other, so the receiver and a text key identify the
    // entry.
    auto bump = [&count](const Args&) { ++count; };
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&owner, "bump", bump));
    // Same receiver and key, so this adds nothing. With "bump2" there are two entries, and one
    // send raises the count to 2.
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&owner, "bump", bump));
    Send::RegisterMsg(KeyA, BroadcastCallBack::Of(&owner, "bump2", bump));
    Send::SendMsg(KeyA);
    EXPECT_EQ(count, 2);
    // Removal compares only receiver and key, so no function is needed. "bump2" is left and takes
    // the count from 2 to 3.
    Send::UnregisterMsg(KeyA, BroadcastCallBack::Of(&owner, "bump", nullptr));
    Send::SendMsg(KeyA);
    EXPECT_EQ(count, 3);
}

TEST_F(SendTest, ExceptionEndsTheSendAndReachesTheSender)
{
    Listener a = Make("A"), b = Make("B"), c = Make("C");
    // Nothing catches this inside the send, so C is not called and the caller of SendMsg has to
    // deal with it.
    b.action = [] { throw std::runtime_error("handler failed"); };
    Send::RegisterMsg(KeyA, a.Callback());
    Send::RegisterMsg(KeyA, b.Callback());
    Send::RegisterMsg(KeyA, c.Callback());
    EXPECT_THROW(Send::SendMsg(KeyA), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SendTest, SendingOrRemovingWithoutListenersIsHarmlessAndNothingIsReplayed)
{
    Listener a = Make("A");
    // The key may have no list at all at this point, or only an empty one; both must be accepted.
    Send::UnregisterMsg(KeyB, a.Callback());
    Send::SendMsg(KeyB, Args{std::any(1)});
    // Registering after the message was sent delivers nothing, since messages without listeners
    // are dropped and not stored.
    Send::RegisterMsg(KeyB, a.Callback());
    EXPECT_TRUE(calls.empty());
    Send::SendMsg(KeyB);
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}
