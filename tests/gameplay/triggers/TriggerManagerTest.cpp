#include "tests/gameplay/triggers/TriggerWorld.h"

#include "gameplay/triggers/TriggerSphereZone.h"

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class TriggerManagerTest : public TriggerWorld
{
protected:
    TriggerManagerTest() { Register<Vo::TriggerSphereZone>(); }
};

struct Wire
{
    const char* label;
    const char* incoming;
    const char* outgoing;
    bool zone = false;
};

struct ChainCase
{
    const char* what;
    std::vector<Wire> wires;
    const char* fired;
    const char* expected;
};

// The debug messages show the order in which the triggers ran: delivery is depth-first,
// plain triggers before updating ones, each group in activation order.
TEST_F(TriggerManagerTest, DeliversDepthFirstInActivationOrder)
{
    const ChainCase cases[] = {
        {"a relay chain", {{"A", "x", "y"}, {"B", "y", "z"}, {"C", "z", ""}}, "x", "A B C"},
        {"two answer one name", {{"A", "x", ""}, {"B", "x", ""}}, "x", "A B"},
        {"activation order, not name order", {{"B", "x", ""}, {"A", "x", ""}}, "x", "B A"},
        {"a chain runs before the pass goes on",
         {{"A", "x", "y"}, {"B", "x", ""}, {"C", "y", "w"}, {"D", "w", ""}},
         "x",
         "A C D B"},
        {"plain triggers before a zone", {{"Z", "x", "", true}, {"A", "x", ""}}, "x", "A Z"},
        {"an empty Outgoing name ends the chain", {{"A", "x", ""}, {"B", "", "q"}}, "x", "A"},
        {"an empty name delivers nothing", {{"A", "", "y"}, {"B", "y", ""}}, "", ""},
        {"a name nobody answers", {{"A", "x", ""}}, "nobody", ""},
    };
    for (const ChainCase& c : cases)
    {
        for (const Wire& wire : c.wires)
        {
            if (wire.zone)
                MakeTrigger<Vo::TriggerSphereZone>(wire.label, wire.incoming, wire.outgoing);
            else
                MakeTrigger(wire.label, wire.incoming, wire.outgoing);
        }
        triggers.FireTrigger(c.fired);
        EXPECT_EQ(Ran(), c.expected) << c.what;
        factory.DestroyAllGameObjects();
        EXPECT_TRUE(triggers.GetTriggers().empty()) << c.what;
        EXPECT_TRUE(triggers.GetUpdatingTriggers().empty()) << c.what;
    }
}

// A zone that fires in an update runs its whole chain inside that same update.
TEST_F(TriggerManagerTest, AZoneRunsItsChainWithinTheUpdate)
{
    MakeTrigger("A", "x", "y");
    MakeTrigger("B", "y", "z");
    auto* zone = MakeTrigger<Vo::TriggerSphereZone>("C", "", "x");
    zone->recheckDelay = 0.0f;
    MakeNamed("Car", Hx::Vec3(1, 0, 0));
    triggers.VUpdate(0.016f);
    EXPECT_EQ(Ran(), "C A B");
}

// A chain that returns to a trigger already running stops there, reported once per
// trigger, and the game goes on: later deliveries run the chain again.
TEST_F(TriggerManagerTest, AChainThatComesBackStopsAtTheRunningTrigger)
{
    MakeTrigger("A", "x", "y");
    MakeTrigger("B", "y", "x");
    MakeTrigger("S", "s", "s");
    CaptureStderr();
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "A B");
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "A B");
    triggers.FireTrigger("s");
    triggers.FireTrigger("s");
    EXPECT_EQ(Ran(), "S S");
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(Count(log, "Trigger [x]"), 1) << log;
    EXPECT_EQ(Count(log, "Trigger [s]"), 1) << log;
}

// Forty names answered by two relays each, started by one zone, would run 2^40 relays: one
// delivery stops after 1,000 triggers (the zone and 999 relays), reported once, and later
// deliveries run again, each within its own budget.
TEST_F(TriggerManagerTest, ADeliveryThatFansOutStopsAfterItsBudget)
{
    for (int level = 0; level < 40; ++level)
        for (int copy = 0; copy < 2; ++copy)
            MakeTrigger("r", "n" + std::to_string(level), "n" + std::to_string(level + 1));
    auto* zone = MakeTrigger<Vo::TriggerSphereZone>("zone", "", "n0");
    zone->recheckDelay = 0.0f;
    MakeTrigger("A", "a", "b");
    MakeTrigger("B", "b", "");
    MakeNamed("Car", Hx::Vec3(1, 0, 0));
    CaptureStderr();
    triggers.VUpdate(0.016f);
    std::string ran = Ran();
    EXPECT_EQ(Count(ran, "zone"), 1);
    EXPECT_EQ(Count(ran, "r"), 999);

    triggers.FireTrigger("n0");
    EXPECT_EQ(Count(Ran(), "r"), 1000);
    triggers.FireTrigger("a");
    EXPECT_EQ(Ran(), "A B");
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(Count(log, "the rest of the delivery is dropped"), 1) << log;
}

// The debug message is printed in magenta before the Outgoing name goes out, also with no
// Outgoing name; a message that looks like a format is shown as written.
TEST_F(TriggerManagerTest, TheDebugMessageIsShownAsWritten)
{
    MakeTrigger("%s%n %d", "x", "");
    MakeTrigger("", "x", "y");
    MakeTrigger("second", "y", "");
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "%s%n %d second");
    EXPECT_EQ(draw.lastColour, Hx::Vec4(1.0f, 0.0f, 1.0f, 1.0f));
}

// An object put to sleep takes its trigger out of delivery until it wakes.
TEST_F(TriggerManagerTest, ASleepingTriggerIsNotDelivered)
{
    Vo::TriggerBase* trigger = MakeTrigger("A", "x", "");
    trigger->GetOwner()->Sleep();
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "");
    trigger->GetOwner()->Awake();
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "A");
}

struct ChangeCase
{
    const char* what;
    // What the second of the four triggers (P, A, B, C, all answering to x) does when run.
    std::function<void(TriggerManagerTest&, std::vector<HookTrigger*>&)> change;
    const char* expected;
    const char* next;
};

// Triggers taken out of or put into the lists while a pass runs: no remaining trigger is
// skipped or visited twice, nothing removed is visited, and a trigger added during a pass
// waits for the next delivery.
TEST_F(TriggerManagerTest, ListChangesDuringAChainSkipNothingAndRepeatNothing)
{
    const ChangeCase cases[] = {
        {"A removes the trigger before it",
         [](TriggerManagerTest&, std::vector<HookTrigger*>& t) { t[0]->GetOwner()->Sleep(); }, "P A B C",
         "A B C"},
        {"A removes itself",
         [](TriggerManagerTest&, std::vector<HookTrigger*>& t) { t[1]->GetOwner()->Sleep(); }, "P A B C",
         "P B C"},
        {"A removes the trigger after it",
         [](TriggerManagerTest&, std::vector<HookTrigger*>& t) { t[2]->GetOwner()->Sleep(); }, "P A C",
         "P A C"},
        {"A deletes the trigger after it at once",
         [](TriggerManagerTest&, std::vector<HookTrigger*>& t) { t[2]->GetOwner()->RemoveComponent(t[2]); },
         "P A C", "P A C"},
        {"A moves the trigger before it to the end",
         [](TriggerManagerTest&, std::vector<HookTrigger*>& t)
         {
             t[0]->GetOwner()->Sleep();
             t[0]->GetOwner()->Awake();
         },
         "P A B C", "A B C P"},
        {"A adds a trigger",
         [](TriggerManagerTest& world, std::vector<HookTrigger*>&) { world.MakeTrigger("D", "x", ""); },
         "P A B C", "P A B C D"},
        {"A destroys its own object",
         [](TriggerManagerTest&, std::vector<HookTrigger*>& t) { t[1]->GetOwner()->Destroy(); }, "P A B C",
         "P B C"},
    };
    for (const ChangeCase& c : cases)
    {
        std::vector<HookTrigger*> four;
        for (const char* label : {"P", "A", "B", "C"})
            four.push_back(MakeTrigger<HookTrigger>(label, "x", ""));
        bool once = true;
        four[1]->hook = [this, &four, &c, &once]
        {
            if (once)
                c.change(*this, four);
            once = false;
        };
        triggers.FireTrigger("x");
        EXPECT_EQ(Ran(), c.expected) << c.what;
        factory.VUpdate(0.0f);
        triggers.FireTrigger("x");
        EXPECT_EQ(Ran(), c.next) << c.what;
        factory.DestroyAllGameObjects();
    }
}

} // namespace
