#include "gameplay/lights/CircularSpinningLightLogic.h"
#include "gameplay/lights/FakeSpotLightLogic.h"
#include "gameplay/lights/SimpleStreetLightFlickerLogic.h"
#include "gameplay/lights/SimpleStreetLightPulseOnOffLogic.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/RandomStream.h"
#include "tests/gameplay/ViewerFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

using StreetLights = ViewerFixture;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr float FrameTime = 1.0f / 60.0f;
const Hx::Vec3 Hub(10.0f, 20.0f, 7.0f);

float AngleAbout(const Hx::Vec3& centre, Hx::GameObject* light)
{
    const Hx::Vec3 at = light->GetTransform().GetLocalPos();
    return std::atan2(at.y - centre.y, at.x - centre.x);
}

// Four lights at radius 10 stand at 90 degree steps about the hub at its height, with the
// ring's light settings; spinning at 1 radian a second, a quarter second turns each by 0.25
// and keeps the spacing. The ring's lights go with it.
TEST_F(StreetLights, ARingOfFourKeepsItsSpacingWhileItSpins)
{
    auto* ring = Make<CircularSpinningLightLogic>("SpinningLightRing", Hub, Hx::Mtx33::Identity(),
                                                  [](CircularSpinningLightLogic& logic, Hx::GameObject&)
                                                  {
                                                      logic.lightCount = 4;
                                                      logic.radius = 10.0f;
                                                      logic.spinSpeed = 1.0f;
                                                      logic.color = Hx::Vec4(0.2f, 0.4f, 0.6f, 3.0f);
                                                  });
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->lights.size(), 4u);
    std::vector<float> before;
    for (const Hx::GameObjectHandle& handle : ring->lights)
    {
        Hx::GameObject* light = handle.getNonConst();
        ASSERT_NE(light, nullptr);
        const Hx::Vec3 at = light->GetTransform().GetLocalPos();
        EXPECT_NEAR(std::hypot(at.x - Hub.x, at.y - Hub.y), 10.0f, 1e-3f);
        EXPECT_NEAR(at.z, Hub.z, 1e-4f);
        EXPECT_EQ(static_cast<Light*>(light->GetComponent(Light::ComponentId))->GetColor().w, 3.0f);
        before.push_back(AngleAbout(Hub, light));
    }
    ring->VUpdate(0.25f);
    for (size_t i = 0; i < 4; ++i)
    {
        const float now = AngleAbout(Hub, ring->lights[i].getNonConst());
        EXPECT_NEAR(std::remainder(now - before[i] - 0.25f, 6.2831855f), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(
            std::remainder(now - AngleAbout(Hub, ring->lights[0].getNonConst()) - i * 1.5707964f, 6.2831855f),
            0.0f, 1e-3f)
            << i;
    }

    const std::vector<Hx::GameObjectHandle> lights = ring->lights;
    factory->DestroyGameObject(ring->GetOwner());
    factory->VUpdate(0.0f);
    factory->VUpdate(0.0f);
    for (const Hx::GameObjectHandle& handle : lights)
        EXPECT_EQ(handle.get(), nullptr);
}

// A ring of 1000 lights is a slip: it is held to 64, with one warning.
TEST_F(StreetLights, ARingOfTooManyLightsIsHeldTo64)
{
    CaptureStderr();
    auto* ring = Make<CircularSpinningLightLogic>("SpinningLightRing", Hub, Hx::Mtx33::Identity(),
                                                  [](CircularSpinningLightLogic& logic, Hx::GameObject&)
                                                  { logic.lightCount = 1000; });
    ASSERT_NE(ring, nullptr);
    ring->VInitialize(0);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(ring->lights.size(), 64u);
    EXPECT_NE(log.find("\"Number Of Lights\" 1000"), std::string::npos) << log;
    EXPECT_EQ(log.find("Number Of Lights"), log.rfind("Number Of Lights"));
}

// From a base intensity of 2 the pulse runs between (sin + 1.25) x 0.5 x 2, 0.25 and 2.25;
// entering developer pause shows 0.625 of the base.
TEST_F(StreetLights, APulsingLightRunsBetweenAnEighthAndNineEighthsOfItsBase)
{
    auto* pulse = Make<SimpleStreetLightPulseOnOffLogic>(
        "PulseLampHead", Hub, Hx::Mtx33::Identity(),
        [](SimpleStreetLightPulseOnOffLogic&, Hx::GameObject& object) { SetIntensity(object, 2.0f); });
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->baseIntensity, 2.0f);
    float low = 100.0f, high = -100.0f;
    for (int frame = 0; frame < 500; ++frame)
    {
        pulse->VUpdate(FrameTime);
        low = std::min(low, LightOf(pulse)->GetColor().w);
        high = std::max(high, LightOf(pulse)->GetColor().w);
    }
    EXPECT_NEAR(low, 0.25f, 0.01f);
    EXPECT_NEAR(high, 2.25f, 0.01f);
    pulse->VOnDevPauseBegin();
    EXPECT_FLOAT_EQ(LightOf(pulse)->GetColor().w, 1.25f);
}

// A lamp of intensity 4 and glow 2 stays at both for its on time (1 s), then flickers: it
// drops to dark in 0.1 s and comes back, its glow following its light. With "Flicker Mod
// Number" 1 a hold ends in about every second frame. The draws come from the engine's random
// stream: the same seed plays the same flicker.
TEST_F(StreetLights, AFlickeringLampHoldsForRandomFramesFromTheRandomStream)
{
    auto* lamp = Make<SimpleStreetLightFlickerLogic>(
        "FlickerLampHead", Hub, Hx::Mtx33::Identity(),
        [](SimpleStreetLightFlickerLogic& logic, Hx::GameObject& object)
        {
            SetIntensity(object, 4.0f);
            static_cast<RenderMesh*>(object.GetComponent(RenderMesh::ComponentId))->SetGlow1(2.0f);
            logic.onTime = 1.0f;
            logic.flickerTime = 1000.0f;
            logic.flickerModNumber = 1;
        });
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->baseIntensity, 4.0f);
    EXPECT_FLOAT_EQ(lamp->baseGlow, 2.0f);

    const auto run = [&](int frames)
    {
        std::vector<float> shown;
        int checks = 0, ends = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            const bool check = lamp->state == SimpleStreetLightFlickerLogic::StateFlickering &&
                               lamp->direction == SimpleStreetLightFlickerLogic::Rising &&
                               lamp->level + 3.0f * FrameTime >= lamp->period;
            lamp->VUpdate(FrameTime);
            checks += check ? 1 : 0;
            ends += check && lamp->direction == SimpleStreetLightFlickerLogic::Falling ? 1 : 0;
            const float intensity = LightOf(lamp)->GetColor().w;
            shown.push_back(intensity);
            // trunc(10 x glow) / 10.
            EXPECT_NEAR(MeshOf(lamp)->GetGlow1(), intensity / 4.0f * 2.0f, 0.1f) << frame;
        }
        return std::make_tuple(shown, checks, ends);
    };
    RandomSeed(11, 22, 33, 44);
    const auto [first, checks, ends] = run(3000);
    for (int frame = 0; frame < 60; ++frame)
        EXPECT_EQ(first[static_cast<size_t>(frame)], 4.0f) << frame;
    EXPECT_LT(*std::min_element(first.begin(), first.end()), 0.5f);
    ASSERT_GT(checks, 500);
    EXPECT_NEAR(static_cast<double>(ends) / checks, 0.5, 0.06);

    SetIntensity(*lamp->GetOwner(), 4.0f);
    MeshOf(lamp)->SetGlow1(2.0f);
    lamp->VInitialize(0);
    RandomSeed(11, 22, 33, 44);
    EXPECT_EQ(std::get<0>(run(3000)), first);
}

// "Flicker Mod Number" 0 would draw a remainder of zero: it is read as 1, with one warning.
TEST_F(StreetLights, AFlickerModulusOfZeroIsReadAsOne)
{
    auto* lamp = Make<SimpleStreetLightFlickerLogic>("FlickerLampHead", Hub);
    ASSERT_NE(lamp, nullptr);
    const std::unique_ptr<Hx::HexialDataMap> data(Hx::HexialDataMap::parseXmlFromBuffer(
        "<SimpleStreetLightFlickerLogic version=\"0\">"
        "<Float name=\"Amount Of Time The Light Is Normally On For\" value=\"2\" />"
        "<Float name=\"Amount Of Time The Light Is Flickering For\" value=\"1\" />"
        "<Integer name=\"Flicker Mod Number\" value=\"0\" /></SimpleStreetLightFlickerLogic>"));
    ASSERT_TRUE(data);
    CaptureStderr();
    {
        Hx::HexialInStream in(data->getRoot());
        lamp->Serialize(&in, "SimpleStreetLightFlickerLogic");
    }
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(lamp->onTime, 2.0f);
    EXPECT_EQ(lamp->flickerModNumber, 1u);
    EXPECT_NE(log.find("\"Flicker Mod Number\" 0"), std::string::npos) << log;
}

// The turn about Y of the spotlight's Z axis, seen from +Y: positive one way, negative the other.
float TurnOf(const Hx::Vec3& before, const Hx::Vec3& after)
{
    return before.z * after.x - before.x * after.z;
}

// A threshold below -1 never swaps: the beam turns one way for ever. At 0.85 it sweeps both
// ways about straight up, never much further than the threshold. Pause (frame time 0) and
// developer pause hold it still.
TEST_F(StreetLights, AFakeSpotlightSweepsBackAndForthAboutItsThreshold)
{
    auto* spot = Make<FakeSpotLightLogic>("FakeSpotLight", Hub, Hx::Mtx33::Identity(),
                                          [](FakeSpotLightLogic& logic, Hx::GameObject&)
                                          {
                                              logic.swapThreshold = -2.0f;
                                              logic.rotationSpeed = 1.5f;
                                          });
    ASSERT_NE(spot, nullptr);
    Hx::Transform& transform = spot->GetOwner()->GetTransform();
    int positive = 0, negative = 0;
    for (int frame = 0; frame < 1200; ++frame)
    {
        const Hx::Vec3 before = transform.GetOrient().GetColumn(2);
        spot->VUpdate(FrameTime);
        (TurnOf(before, transform.GetOrient().GetColumn(2)) > 0.0f ? positive : negative) += 1;
    }
    EXPECT_TRUE(positive == 0 || negative == 0) << positive << " " << negative;

    transform.SetOrient(Hx::Mtx33::Identity());
    spot->swapThreshold = 0.85f;
    positive = negative = 0;
    float lowest = 1.0f;
    for (int frame = 0; frame < 1200; ++frame)
    {
        const Hx::Vec3 before = transform.GetOrient().GetColumn(2);
        spot->VUpdate(FrameTime);
        const Hx::Vec3 after = transform.GetOrient().GetColumn(2);
        (TurnOf(before, after) > 0.0f ? positive : negative) += 1;
        lowest = std::min(lowest, after.z);
    }
    EXPECT_GT(positive, 100);
    EXPECT_GT(negative, 100);
    EXPECT_GT(lowest, 0.8f);

    const Hx::Mtx33 held = transform.GetOrient();
    spot->VUpdate(0.0f);
    states->SetActiveState(Hx::ActivationDevPause);
    spot->VUpdate(FrameTime);
    states->SetActiveState(Hx::ActivationPlay);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(transform.GetOrient().m[i], held.m[i]);
}

} // namespace
