/*
 * Exercises message delivery by having small listeners write what they hear into a shared journal,
 * which is then compared with the expected order. The fixture gives each test a fresh message
 * system and an empty journal. Most tests let a listener act from inside its own delivery, since
 * subscribing, unsubscribing, sending again or throwing there changes the lists being walked. The
 * delayed tests add a clock that moves only on request, so a record becomes due through Advance
 * and not through real time.
 */
#include "tests/hexmoor/FakeTimeSource.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/core/Singleton.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr int TestType = 19;
// Must differ from TestType, so that a test can tell delivery to one type from delivery to
// another.
constexpr int OtherType = 26;

// A message that says which send it came from.
class Numbered : public Hx::IMessage
{
public:
    explicit Numbered(int sendNumber, int type = TestType) : IMessage(type), number(sendNumber) {}
    int number;
};

// Shared by all listeners and callbacks, so it records their order relative to each other; SetUp
// empties it.
std::vector<std::string> journal;

// A listener that writes "name:number" for each message and may act once, on its first
// delivery, from inside that delivery.
class Listener
{
public:
    explicit Listener(const char* listenerName) : name(listenerName) {}

    void OnMessage(Hx::IMessage* message)
    {
        // The cast is unchecked: whatever is sent to this handler must be a Numbered.
        journal.push_back(name + ":" + std::to_string(static_cast<Numbered*>(message)->number));
        if (action)
        {
            // The action is taken out before it runs, because it may send a message that comes
            // back to this same listener, and it would then run again. The local copy also keeps
            // the closure alive during the call. Moving leaves the member in an unspecified state,
            // hence the explicit null.
            auto once = std::move(action);
            action = nullptr;
            once();
        }
    }
    // Writes a different text, so the journal shows which of a listener's two delegates was
    // called.
    void OnOther(Hx::IMessage* message) { journal.push_back(name + "/other"); }

    std::string name;
    std::function<void()> action;
};

void RecordCallback(Hx::IMessage* message)
{
    journal.push_back("callback:" + std::to_string(static_cast<Numbered*>(message)->number));
}

class MessageSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        journal.clear();
        // An instance left over from elsewhere could still hold its subscribers, so it is replaced
        // rather than reused.
        if (Hx::Message_System::Exists())
            Hx::Singleton<Hx::Message_System>::Destroy();
        system = Hx::Message_System::GetInstance();
    }
    void TearDown() override
    {
        Hx::Singleton<Hx::Message_System>::Destroy();
        Hx::Core::Destroy();
    }

    void Subscribe(Listener& listener, int type = TestType)
    {
        system->Subscribe(&listener, &Listener::OnMessage, type);
    }
    void Send(int number, int type = TestType)
    {
        // The message lives on the stack, so delivery has to be finished when Send returns.
        Numbered message(number, type);
        system->Send(&message);
    }

    // Not owned: the singleton holds the object, and this pointer dangles after Destroy until it
    // is fetched again.
    Hx::Message_System* system = nullptr;
};

using Journal = std::vector<std::string>;

TEST_F(MessageSystemTest, DeliversInSubscriptionOrderThenCallbacks)
{
    Listener a("A"), b("B"), c("C");
    // The callback is added before any listener and still has to be called after them.
    system->AddCallback(&RecordCallback, TestType);
    Subscribe(a);
    Subscribe(b);
    Subscribe(c);
    Subscribe(a, OtherType);
    Send(1);
    Send(2);
    EXPECT_EQ(journal, (Journal{"A:1", "B:1", "C:1", "callback:1", "A:2", "B:2", "C:2", "callback:2"}));

    journal.clear();
    Send(3, 33);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(system->CountListeners(33), 0);
    // The count covers three listeners and the callback; A's subscription to the other type does
    // not add to it.
    EXPECT_EQ(system->CountListeners(TestType), 4);
}

// A listener whose handler is a virtual of its second base: the call must reach the
// override, with the object adjusted to that base.
class NamedBase
{
public:
    virtual ~NamedBase() = default;
    std::string name = "Both";
};
class HearingBase
{
public:
    virtual ~HearingBase() = default;
    virtual void Hear(Hx::IMessage*) { journal.push_back("base"); }
};
class Both : public NamedBase, public HearingBase
{
public:
    void Hear(Hx::IMessage* message) override
    {
        journal.push_back(name + ":" + std::to_string(static_cast<Numbered*>(message)->number));
    }
};

TEST_F(MessageSystemTest, VirtualHandlerOfASecondBaseReachesTheOverride)
{
    Both both;
    // The handler belongs to the second base, whose part of the object lies behind the first.
    // Without the pointer adjustment the override would look for name in the wrong place.
    system->Subscribe(&both, &HearingBase::Hear, TestType);
    Send(1);
    system->Unsubscribe(&both, TestType);
    Send(2);
    EXPECT_EQ(journal, Journal{"Both:1"});
}

// A holds two delegates with B between them. One Unsubscribe takes away only the earlier,
// OnMessage, so B now comes before A's OnOther. Unsubscribing from a type the listener never
// joined has no effect.
TEST_F(MessageSystemTest, UnsubscribeRemovesTheFirstDelegateOfTheListener)
{
    Listener a("A"), b("B");
    system->Subscribe(&a, &Listener::OnMessage, TestType);
    Subscribe(b);
    system->Subscribe(&a, &Listener::OnOther, TestType);
    system->Unsubscribe(&a, TestType);
    system->Unsubscribe(&a, OtherType);
    system->Unsubscribe(&b, 40);
    Send(1);
    EXPECT_EQ(journal, (Journal{"B:1", "A/other"}));
}

// Each case: listeners A, B, C subscribed in that order; one of them acts on its first
// delivery; then two messages are sent.
struct ChangeCase
{
    const char* what;
    // Receives the system and A, B, C, D, and sets the actions. D starts out unsubscribed.
    std::function<void(Hx::Message_System&, Listener&, Listener&, Listener&, Listener&)> arrange;
    Journal expected;
    // Subscriptions left on TestType after both sends.
    int remaining;
};

TEST_F(MessageSystemTest, SubscribeAndUnsubscribeDuringDelivery)
{
    using MS = Hx::Message_System;
    const ChangeCase cases[] = {
        {"A removes itself",
         [](MS& s, Listener& a, Listener&, Listener&, Listener&)
         { a.action = [&] { s.Unsubscribe(&a, TestType); }; },
         {"A:1", "B:1", "C:1", "B:2", "C:2"},
         2},
        {"A removes the later B",
         [](MS& s, Listener& a, Listener& b, Listener&, Listener&)
         { a.action = [&] { s.Unsubscribe(&b, TestType); }; },
         {"A:1", "C:1", "A:2", "C:2"},
         2},
        {"B removes the earlier A: C is not skipped",
         [](MS& s, Listener& a, Listener& b, Listener&, Listener&)
         { b.action = [&] { s.Unsubscribe(&a, TestType); }; },
         {"A:1", "B:1", "C:1", "B:2", "C:2"},
         2},
        {"C removes everyone",
         [](MS& s, Listener& a, Listener& b, Listener& c, Listener&)
         {
             // C removes itself while it is being called and then the two before it, so the second
             // send finds an empty list.
             c.action = [&]
             {
                 s.Unsubscribe(&c, TestType);
                 s.Unsubscribe(&a, TestType);
                 s.Unsubscribe(&b, TestType);
             };
         },
         {"A:1", "B:1", "C:1"},
         0},
        {"A adds D: D hears the same message last",
         [](MS& s, Listener& a, Listener&, Listener&, Listener& d)
         { a.action = [&] { s.Subscribe(&d, &Listener::OnMessage, TestType); }; },
         {"A:1", "B:1", "C:1", "D:1", "A:2", "B:2", "C:2", "D:2"},
         4},
        {"A moves B to the end",
         [](MS& s, Listener& a, Listener& b, Listener&, Listener&)
         {
             // B leaves its place before it is reached and joins again at the end, so it must hear
             // the message once, after C.
             a.action = [&]
             {
                 s.Unsubscribe(&b, TestType);
                 s.Subscribe(&b, &Listener::OnMessage, TestType);
             };
         },
         {"A:1", "C:1", "B:1", "A:2", "C:2", "B:2"},
         3},
        {"B removes itself and is destroyed",
         [](MS& s, Listener&, Listener& b, Listener&, Listener&)
         {
             b.action = [&]
             {
                 s.Unsubscribe(&b, TestType);
                 // Nothing is really destroyed; the new name would show up in the journal as
                 // "dead:" if B were called again.
                 b.name = "dead";
             };
         },
         {"A:1", "B:1", "C:1", "A:2", "C:2"},
         2},
        {"A removes D, added by B, before it is reached",
         [](MS& s, Listener& a, Listener& b, Listener& c, Listener& d)
         {
             // B appends D and C removes it again before delivery gets that far, so D hears
             // neither message. Both actions run once, so the second send changes nothing.
             b.action = [&] { s.Subscribe(&d, &Listener::OnMessage, TestType); };
             c.action = [&] { s.Unsubscribe(&d, TestType); };
         },
         {"A:1", "B:1", "C:1", "A:2", "B:2", "C:2"},
         3},
        {"A removes B while subscribed to another type",
         [](MS& s, Listener& a, Listener& b, Listener&, Listener&)
         {
             // B sits in two lists, and A clears both while only the TestType list is being
             // delivered.
             s.Subscribe(&b, &Listener::OnOther, OtherType);
             a.action = [&]
             {
                 s.Unsubscribe(&b, OtherType);
                 s.Unsubscribe(&b, TestType);
             };
         },
         {"A:1", "C:1", "A:2", "C:2"},
         2},
    };
    for (const ChangeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The test framework resets the fixture between tests, not between cases, so this is done
        // by hand. It also drops the delegates to the previous case's listeners, which are gone by
        // now.
        TearDown();
        SetUp();
        Listener a("A"), b("B"), cc("C"), d("D");
        Subscribe(a);
        Subscribe(b);
        Subscribe(cc);
        c.arrange(*system, a, b, cc, d);
        Send(1);
        Send(2);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(system->CountListeners(TestType), c.remaining);
    }
}

TEST_F(MessageSystemTest, ListenerSubscribedTwiceLosesOneDelegatePerUnsubscribe)
{
    Listener a("A"), b("B");
    Subscribe(a);
    Subscribe(b);
    Subscribe(a);
    // A's first delegate removes itself, and the second still hears message 1 after B. The next
    // send therefore starts with B.
    a.action = [&] { system->Unsubscribe(&a, TestType); };
    Send(1);
    Send(2);
    EXPECT_EQ(journal, (Journal{"A:1", "B:1", "A:1", "B:2", "A:2"}));
}

TEST_F(MessageSystemTest, NestedSendsKeepTheOuterMessage)
{
    Listener a("A"), b("B"), c("C"), x("X");
    Subscribe(a);
    Subscribe(b);
    Subscribe(c);
    Subscribe(x, OtherType);
    // A sends the same type again, and X (of another type) inside it; B, inside the nested
    // delivery, removes C, which then hears neither message.
    a.action = [&]
    {
        Send(2);
        Send(3, OtherType);
    };
    b.action = [&] { system->Unsubscribe(&c, TestType); };
    // Message 2 is delivered completely inside A's handling of message 1, then 3 goes to X, and
    // only then does B hear 1. Removing C in the inner delivery must hold for the outer one too.
    Send(1);
    EXPECT_EQ(journal, (Journal{"A:1", "A:2", "B:2", "X:3", "B:1"}));
    EXPECT_EQ(system->CountListeners(TestType), 2);
}

TEST_F(MessageSystemTest, HandlerExceptionLeavesTheSystemUsable)
{
    Listener a("A"), b("B"), c("C");
    Subscribe(a);
    Subscribe(b);
    Subscribe(c);
    Subscribe(a, OtherType);
    // The throw comes after a removal and a finished nested send. It must reach the caller and end
    // delivery of message 1 before C, yet leave the lists in order: two listeners remain, and
    // message 2 reaches both.
    b.action = [&]
    {
        system->Unsubscribe(&b, TestType);
        Send(5, OtherType);
        throw std::runtime_error("handler failed");
    };
    EXPECT_THROW(Send(1), std::runtime_error);
    EXPECT_EQ(system->CountListeners(TestType), 2);
    Send(2);
    EXPECT_EQ(journal, (Journal{"A:1", "B:1", "A:5", "A:2", "C:2"}));
}

class DelayedTest : public MessageSystemTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates the system that is initialised below; Core is
        // created before that call.
        MessageSystemTest::SetUp();
        Hx::Core::Create();
        system->VInitialize();
    }
    void Advance(double seconds)
    {
        // The clock moves before the update. The frame time passed is 0, so only the clock decides
        // what is due.
        clock.Advance(seconds);
        system->VUpdate(0.0f);
    }
    void Delay(int number, float delay, int type = TestType)
    {
        // The message is a temporary that ends with this statement, so the system has to keep its
        // own copy.
        system->SendDelayed(Numbered(number, type), delay);
    }

    FakeTimeSource clock;
};

TEST_F(DelayedTest, ZeroDelaySendsAtOnce)
{
    Listener a("A");
    Subscribe(a);
    Delay(1, 0.0f);
    EXPECT_EQ(journal, Journal{"A:1"});
    EXPECT_EQ(system->CountDelayed(), 0u);
}

// The updates run at 0, 0.5, 2.5, 2.9 and 3.1 seconds. At 2.5 the one-second records 3 and 5 go
// before the two-second records 2, 4 and 6, each group in sending order. Record 1, due at 3, is
// still held at 2.9.
TEST_F(DelayedTest, DeliveredWhenDueInDueOrderThenSendingOrder)
{
    Listener a("A");
    Subscribe(a);
    Delay(1, 3.0f);
    Delay(2, 2.0f);
    Delay(3, 1.0f);
    Delay(4, 2.0f);
    Delay(5, 1.0f);
    Delay(6, 2.0f);
    Delay(7, -1.0f); // due at once: the next update delivers it
    Advance(0.0);
    EXPECT_EQ(journal, Journal{"A:7"});
    Advance(0.5);
    EXPECT_EQ(journal, Journal{"A:7"});
    Advance(2.0);
    EXPECT_EQ(journal, (Journal{"A:7", "A:3", "A:5", "A:2", "A:4", "A:6"}));
    Advance(0.4);
    EXPECT_EQ(journal.size(), 6u);
    Advance(0.2);
    EXPECT_EQ(journal.back(), "A:1");
    EXPECT_EQ(system->CountDelayed(), 0u);
}

TEST_F(DelayedTest, HandlersQueueingDueRecordsAreServedInTheSameUpdate)
{
    Listener a("A"), b("B");
    Subscribe(a);
    Subscribe(b, 33);
    // While handling record 1 at 1.5 seconds, A queues one record already overdue and one due at
    // 6.5. The first must go out within the running update, the second stays queued.
    a.action = [&]
    {
        Delay(10, -0.5f, 33);
        Delay(11, 5.0f, 33);
    };
    Delay(1, 1.0f);
    Advance(1.5);
    EXPECT_EQ(journal, (Journal{"A:1", "B:10"}));
    EXPECT_EQ(system->CountDelayed(), 1u);
}

// Counts the copies of a message still alive.
class Tracked : public Hx::IMessage
{
public:
    Tracked() : IMessage(TestType) { ++alive; }
    // Copies must be counted as well, or the destructor would take the count below the real
    // number.
    Tracked(const Tracked& other) : IMessage(other) { ++alive; }
    ~Tracked() override { --alive; }
    static inline int alive = 0;
};

TEST_F(DelayedTest, DestroyingTheSystemDropsPendingRecords)
{
    Listener a("A");
    Subscribe(a);
    system->SendDelayed(Tracked(), 1.0f);
    system->SendDelayed(Tracked(), 2.0f);
    // The two temporaries are gone, so the count is of the copies held by the system.
    EXPECT_EQ(Tracked::alive, 2);
    Hx::Singleton<Hx::Message_System>::Destroy();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(journal.empty());
    // TearDown destroys the system again, so there has to be one.
    system = Hx::Message_System::GetInstance();
}

TEST_F(DelayedTest, DelayThatIsNotANumberIsRefused)
{
    Debug::GlobalLogger logger;
    Listener a("A");
    Subscribe(a);
    testing::internal::CaptureStderr();
    // A not-a-number compares false with every time, so it could neither be sorted by due time nor
    // become due. It is refused with a warning, and the next record must still arrive.
    Delay(1, std::nanf(""));
    const std::string warning = testing::internal::GetCapturedStderr();
    Delay(2, 1.0f);
    Advance(1.0);
    EXPECT_EQ(journal, Journal{"A:2"});
    EXPECT_NE(warning.find("delay is not a number"), std::string::npos);
}

} // namespace
