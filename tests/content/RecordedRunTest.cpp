#include "graphics/components/Text.h"
#include "tests/content/RaceLevelWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Inside the level switch that the end tunnel carries: a cylinder of radius 9 about the
// tunnel's axis, raised 2, reaching 19 either side of its mouth, and only its upper half.
bool InEndTunnelSwitch(const Hx::GameObject& endTunnel, const Hx::Vec3& position)
{
    Hx::Transform& at = const_cast<Hx::GameObject&>(endTunnel).GetTransform();
    const Hx::Vec3 d = position - at.GetLocalPos();
    const Hx::Mtx33& axes = at.GetOrient();
    const float x = axes.GetColumn(0).Dot(d);
    const float y = axes.GetColumn(1).Dot(d);
    const float z = axes.GetColumn(2).Dot(d) - 2.0f;
    return x * x + z * z < 81.0f && std::fabs(y) < 19.0f && z > -2.0f;
}

class RecordedRun : public RaceLevelWorld, public testing::WithParamInterface<const char*>
{
};

// The recorded run of tests/data/race/LEVEL.txt drives the level from the start tunnel to the
// end tunnel's switch, through every checkpoint in order and without a wreck, in the 40 s to
// 2 min a first-time player takes: the level can be raced from start to finish. On the way
// the tutorial shows each of its six lessons' prompts once, in the track's order (worded for
// the keyboard: no pad is connected), and
// nothing reports a fault (the checkpoints' ghosts included). The campaign's levels are raced
// from the game's own start instead (tests/e2e, RealStartRace).
TEST_P(RecordedRun, ReachesTheEndTunnelsSwitch)
{
    const std::string name = GetParam();
    Enter("Levels/" + name + ".xml");
    ASSERT_TRUE(drive->LoadFile(std::string(TARVIC_TEST_DATA) + "/race/" + name + ".txt"));
    const Hx::GameObject* endTunnel = factory->GetGameObject("EndTunnel");
    ASSERT_NE(endTunnel, nullptr);
    std::vector<Hx::Vec3> gates;
    for (const Hx::LevelLayer* layer : level->GetFile()->GetLayers())
        for (const Hx::GameObjectHandle& handle : layer->GetObjects())
            if (Hx::GameObject* object = handle.getNonConst();
                object && object->GetBlueprintName() == "Checkpoint")
                gates.push_back(object->GetTransform().GetLocalPos());
    ASSERT_GE(gates.size(), 3u);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int started = -1;
    int reached = -1;
    size_t gatesPassed = 0;
    bool wrecked = false;
    std::vector<std::string> prompts;
    const Hx::GameObject* display = factory->GetGameObject("Tutorial_Display");
    for (int frame = 1; frame <= 150 * 60 && reached < 0; ++frame)
    {
        drive->Run(1);
        CarLogic* car = RaceLevelFile::Car();
        if (!car)
        {
            ADD_FAILURE() << "the car is gone";
            break;
        }
        if (!level->IsRacing())
            continue;
        if (started < 0)
            started = frame;
        wrecked = wrecked || car->GetState() == CarLogic::StateWrecked;
        if (gatesPassed < gates.size() && (car->respawnPosition - gates[gatesPassed]).Length() < 0.01f)
            ++gatesPassed;
        if (const Text* prompt =
                display ? static_cast<const Text*>(
                              const_cast<Hx::GameObject*>(display)->GetComponent(Text::ComponentId))
                        : nullptr;
            prompt && !prompt->text.empty() && (prompts.empty() || prompts.back() != prompt->text))
            prompts.push_back(prompt->text);
        if (InEndTunnelSwitch(*endTunnel, car->GetBody()->GetPosition()))
            reached = frame;
    }
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("arning"), std::string::npos) << log;
    ASSERT_GT(reached, 0) << "the car stopped short of the end tunnel";
    const float seconds = static_cast<float>(reached - started) / 60.0f;
    EXPECT_GE(seconds, 40.0f);
    EXPECT_LE(seconds, 120.0f);
    EXPECT_EQ(gatesPassed, gates.size());
    EXPECT_FALSE(wrecked);
    if (name == "tutorial_1")
    {
        const std::vector<std::string> lessons = {
            "Hold W for gas, S to brake",     "Steer with A and D or the arrow keys", "Press Space at the lip to jump",
            "Hold Shift to boost",            "Press E for wings",                    "Steer up the curved wall to ride it"};
        EXPECT_EQ(prompts, lessons);
    }
    else
    {
        EXPECT_TRUE(prompts.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordedRun,
                         testing::Values("challenge_1", "tutorial_1"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });

} // namespace
