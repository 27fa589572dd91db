#include "gameplay/lights/DistanceColorChange.h"
#include "gameplay/lights/FlickerOnHack.h"
#include "gameplay/lights/ScalePulseLogic.h"
#include "tests/gameplay/ViewerFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

using LightEffects = ViewerFixture;

// An object with a light, a mesh and the flicker, by hand.
FlickerOnHack* MakeFlicker(Hx::Factory_& factory)
{
    Hx::GameObject* object = factory.CreateGameObject();
    object->AddComponent<Light>();
    object->AddComponent<RenderMesh>();
    auto* flicker = object->AddComponent<FlickerOnHack>();
    object->Initialize(0);
    return flicker;
}

// Triggered, the pattern plays a character a frame, "1" high (2.0) and anything else low (0.1),
// then holds its last; the light's intensity and the mesh's glow (trunc(10 v) / 10) show it.
// Untriggered it is low and starts over, so triggered every other frame it shows high and low in
// turn; an empty pattern is low.
TEST_F(LightEffects, TheFlickerPlaysItsPatternAFrameAChar)
{
    FlickerOnHack* flicker = MakeFlicker(*factory);
    const auto play = [&](const std::string& pattern, const std::string& triggers)
    {
        flicker->flicker = pattern;
        std::string shown;
        for (const char trigger : triggers)
        {
            flicker->triggered = trigger == 't';
            flicker->VUpdate(0.0f);
            const float v = LightOf(flicker)->GetColor().w;
            EXPECT_FLOAT_EQ(MeshOf(flicker)->GetGlow1(), v == 2.0f ? 2.0f : 0.1f);
            shown += v == 2.0f ? 'H' : v == 0.1f ? 'L' : '?';
        }
        return shown;
    };
    EXPECT_EQ(play("10101110101", "tttttttttttttt"), "HLHLHHHLHLHHHH");
    EXPECT_EQ(play("1x1", "ffttt"), "LLHLH");
    EXPECT_EQ(play("10101110101", "ftftft"), "LHLHLH");
    EXPECT_EQ(play("", "ttf"), "LLL");
}

// Near 10, far 30: inside 10 the near colour, beyond 30 the far one, at both ends and between
// the blend a = (30 - d) / 20 of the near colour; bytes trunc(255 c), glow trunc(10 c.w).
TEST_F(LightEffects, TheMeshTakesTheColourOfTheCamerasDistance)
{
    auto* change = Make<DistanceColorChange>("FlickerStreetLamp", Hx::Vec3(), Hx::Mtx33::Identity(),
                                             [](DistanceColorChange& logic, Hx::GameObject&)
                                             {
                                                 logic.colorNear = Hx::Vec4(1.0f, 0.5f, 0.0f, 2.0f);
                                                 logic.colorFar = Hx::Vec4(0.0f, 0.5f, 1.0f, 0.0f);
                                                 logic.distNear = 10.0f;
                                                 logic.distFar = 30.0f;
                                             });
    ASSERT_NE(change, nullptr);
    const struct
    {
        float distance;
        uint32_t red, blue, glow;
    } cases[] = {
        {5.0f, 255, 0, 20},    {10.0f, 255, 0, 20}, {15.0f, 191, 63, 15},
        {20.0f, 127, 127, 10}, {30.0f, 0, 255, 0},  {50.0f, 0, 255, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        PutViewerAt(Hx::Vec3(0.0f, c.distance, 0.0f));
        change->VUpdate(0.0f);
        const uint32_t color = MeshOf(change)->color1;
        EXPECT_EQ((color >> 16) & 0xFF, c.red);
        EXPECT_EQ((color >> 8) & 0xFF, 127u);
        EXPECT_EQ(color & 0xFF, c.blue);
        EXPECT_EQ(color >> 24, c.glow);
    }
}

// At speed 1 the phase climbs from 0 to 1 at (0.55 - |t - 0.5|) a second, in 2 ln 11 seconds;
// the object faces the screen, scaled and glowing by the phase, and then falls back.
TEST_F(LightEffects, TheScalePulseSweepsInTwoLnElevenSecondsFacingTheScreen)
{
    const Hx::Mtx33 view = Hx::Mtx33::RotateZ(0.7f) * Hx::Mtx33::RotateX(0.3f);
    PutViewerAt(Hx::Vec3(0.0f, -20.0f, 5.0f), view);
    auto* pulse = Make<ScalePulseLogic>("PulseGlow", Hx::Vec3(), Hx::Mtx33::Identity(),
                                        [](ScalePulseLogic& logic, Hx::GameObject&)
                                        {
                                            logic.tVal = 0.0f;
                                            logic.tInc = true;
                                            logic.speed = 1.0f;
                                            logic.minScale = 1.0f;
                                            logic.maxScale = 3.0f;
                                            logic.minBrightness = 0.5f;
                                            logic.maxBrightness = 2.5f;
                                        });
    ASSERT_NE(pulse, nullptr);
    Hx::Transform& transform = pulse->GetOwner()->GetTransform();
    constexpr float Step = 0.0005f;
    float seconds = 0.0f;
    bool halfChecked = false;
    while (pulse->tInc && seconds < 10.0f)
    {
        pulse->VUpdate(Step);
        seconds += Step;
        if (!halfChecked && pulse->tVal >= 0.5f)
        {
            halfChecked = true;
            EXPECT_NEAR(transform.GetScale().x, 1.0f + 2.0f * pulse->tVal, 1e-5f);
            EXPECT_NEAR(MeshOf(pulse)->GetGlow1(), 1.5f, 0.11f);
            for (int i = 0; i < 9; ++i)
                EXPECT_FLOAT_EQ(transform.GetOrient().m[i], view.m[i]);
        }
    }
    EXPECT_NEAR(seconds, 2.0f * std::log(11.0f), 0.01f);
    EXPECT_EQ(pulse->tVal, 1.0f);
    pulse->VUpdate(0.1f);
    EXPECT_LT(pulse->tVal, 1.0f);
}

} // namespace
