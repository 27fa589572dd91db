#include "tests/gameplay/triggers/TriggerWorld.h"

#include "frontend/PlayerData.h"
#include "frontend/VehicleList.h"
#include "gameplay/triggers/TriggerAtFinish.h"
#include "gameplay/triggers/TriggerBranchOnVehicle.h"
#include "gameplay/triggers/TriggerControlScheme.h"
#include "gameplay/triggers/TriggerDelay.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace
{

class TriggerFlowTest : public TriggerWorld
{
protected:
    TriggerFlowTest()
    {
        Register<Vo::TriggerDelay>();
        Register<Vo::TriggerAtFinish>();
        Register<Vo::TriggerBranchOnVehicle>();
        Register<Vo::TriggerControlScheme>();
    }

    // The times (in quarter seconds, starting at 1) of the updates in which something ran,
    // over `updates` updates of 0.25 s, with `at` run before the update of its time.
    std::vector<int> Firings(int updates, const std::function<void(int)>& at)
    {
        std::vector<int> times;
        for (int quarter = 1; quarter <= updates; ++quarter)
        {
            at(quarter);
            triggers.VUpdate(0.25f);
            if (!Ran().empty())
                times.push_back(quarter);
        }
        return times;
    }

    static void FinishLevel()
    {
        Vo::LevelFinishedMessage finished(false);
        Hx::Message_System::GetInstance()->Send(&finished);
    }
};

// A delay of 1 s fires in the first update whose gathered time exceeds 1 s; triggered again
// while it counts, it starts over; paused, it stands still.
TEST_F(TriggerFlowTest, TheDelayFiresAfterItsTimeAndNotBefore)
{
    auto* delay = MakeTrigger<Vo::TriggerDelay>("fired", "go", "");
    triggers.FireTrigger("go");
    EXPECT_EQ(Ran(), "");
    EXPECT_EQ(Firings(8, [](int) {}), (std::vector<int>{5}));
    EXPECT_FALSE(delay->IsRunning());

    triggers.FireTrigger("go");
    EXPECT_EQ(Firings(10,
                      [this](int quarter)
                      {
                          if (quarter == 3)
                              triggers.FireTrigger("go");
                      }),
              (std::vector<int>{7}));

    triggers.FireTrigger("go");
    for (int frame = 0; frame < 100; ++frame)
        triggers.VUpdate(0.0f);
    EXPECT_EQ(Firings(5, [](int) {}), (std::vector<int>{5}));
}

// A delay of 0 fires in the same update when it stands after the trigger that started it
// in the updating list, otherwise in the next.
TEST_F(TriggerFlowTest, AZeroDelayFiresInTheSameUpdateWhenItComesLater)
{
    auto* starter = MakeTrigger<Vo::TriggerDelay>("", "", "zero");
    starter->delay = 0.0f;
    auto* zero = MakeTrigger<Vo::TriggerDelay>("zero fired", "zero", "");
    zero->delay = 0.0f;
    starter->VOnTriggered();
    triggers.VUpdate(0.016f);
    EXPECT_EQ(Ran(), "zero fired");

    auto* before = MakeTrigger<Vo::TriggerDelay>("before fired", "before", "");
    before->delay = 0.0f;
    auto* late = MakeTrigger<Vo::TriggerDelay>("", "", "before");
    late->delay = 0.0f;
    late->VOnTriggered();
    triggers.VUpdate(0.016f);
    EXPECT_EQ(Ran(), "");
    triggers.VUpdate(0.016f);
    EXPECT_EQ(Ran(), "before fired");
}

// A loop through a delay is legal: it goes round once a second, reporting nothing.
TEST_F(TriggerFlowTest, ALoopThroughADelayKeepsGoing)
{
    MakeTrigger<Vo::TriggerDelay>("tick", "loop", "again");
    MakeTrigger("", "again", "loop");
    testing::internal::CaptureStderr();
    triggers.FireTrigger("loop");
    EXPECT_EQ(Firings(16, [](int) {}), (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every level-finished message, whatever its flag, triggers each active at-finish trigger
// once; its name is never delivered to it.
TEST_F(TriggerFlowTest, AtFinishFiresOnEveryLevelFinishedMessage)
{
    MakeTrigger<Vo::TriggerAtFinish>("finish", "finish", "after");
    MakeTrigger("after", "after", "");
    triggers.FireTrigger("finish");
    EXPECT_EQ(Ran(), "");
    FinishLevel();
    FinishLevel();
    EXPECT_EQ(Ran(), "finish after finish after");
    factory.DestroyAllGameObjects();
    FinishLevel();
    EXPECT_EQ(Ran(), "");
}

// The tweak bar's "Test Incoming" button: a delay starts counting, an at-finish trigger
// fires at once.
class ButtonPresser : public Hx::ReflectionVisitorInterface
{
public:
    void VBeginGroup(const Hx::String&) override {}
    void VEndGroup() override {}
    void VVisitMtx33(Hx::Mtx33*, const Hx::String&, const char*) override {}
    void VVisitVec4(Hx::Vec4*, const Hx::String&, int, const char*) override {}
    void VVisitVec3(Hx::Vec3*, const Hx::String&, int, const char*) override {}
    void VVisitVec2(Hx::Vec2*, const Hx::String&, const char*) override {}
    void VVisitString(std::string*, const Hx::String&, const char*) override {}
    void VVisitUnsigned(unsigned*, const Hx::String&, int, const char*) override {}
    void VVisitFloat(float*, const Hx::String&, const char*) override {}
    void VVisitInt(int*, const Hx::String&, const char*) override {}
    void VVisitBool(bool*, const Hx::String&, const char*) override {}
    void VVisitButton(ButtonCallback callback, const Hx::String& label, void* clientData,
                      const char*) override
    {
        if (std::string(label.CStr()) == "Test Incoming")
            callback(clientData);
    }
    void VVisitColorProperty(SetCallback, GetCallback, int, int, const Hx::String&, void*,
                             const char*) override
    {
    }
    void VVisitMathProperty(SetCallback, GetCallback, int, const Hx::String&, void*, const char*) override {}
};

TEST_F(TriggerFlowTest, TheTestButtonTriggersByHand)
{
    ButtonPresser press;
    auto* delay = MakeTrigger<Vo::TriggerDelay>("delayed", "", "");
    delay->VReflect(&press);
    EXPECT_TRUE(delay->IsRunning());
    EXPECT_EQ(Ran(), "");
    MakeTrigger<Vo::TriggerAtFinish>("finish", "", "")->VReflect(&press);
    EXPECT_EQ(Ran(), "finish");
}

// The branch passes the signal on only for the selected vehicle, and otherwise shows
// nothing either.
TEST_F(TriggerFlowTest, TheBranchPassesOnlyForTheSelectedVehicle)
{
    Vo::VehicleList vehicles;
    auto* branch = MakeTrigger<Vo::TriggerBranchOnVehicle>("branch", "x", "y");
    MakeTrigger("after", "y", "");
    branch->vehicleNeeded = "Zuviraz";
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "");
    vehicles.vehicles.resize(2);
    vehicles.vehicles[0].name = "Tarvic";
    vehicles.vehicles[1].name = "Zuviraz";
    vehicles.currentIndex = 1;
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "branch after");
    branch->vehicleNeeded = "zuviraz";
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "");
}

// Without a pad the control-scheme trigger fires its Outgoing name, then the keyboard's.
TEST_F(TriggerFlowTest, TheControlSchemeTriggerFollowsTheKeyboardWithoutAPad)
{
    Vo::PlayerData player;
    player.SetControlScheme(1);
    auto* scheme = MakeTrigger<Vo::TriggerControlScheme>("scheme", "x", "first");
    scheme->basicName = "basic";
    scheme->advancedName = "advanced";
    scheme->keyboardName = "keyboard";
    for (const char* name : {"first", "basic", "advanced", "keyboard"})
        MakeTrigger(name, name, "");
    triggers.FireTrigger("x");
    EXPECT_EQ(Ran(), "scheme first keyboard");
}

} // namespace
