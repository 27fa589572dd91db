#include "tests/levels/RaceFixture.h"

#include "frontend/HudLogic.h"
#include "frontend/PlayerData.h"
#include "gamecore/CarWarningEvent.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/levels/GameStateManager_.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{

// The HUD of a scripted race on the test straight, read from its render meshes and texts.
class RaceHud : public RaceFixture
{
protected:
    // Starts the first level with the gas held and runs into the race.
    void EnterRace()
    {
        StartLevel(0, "race_gas.txt");
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
        hud = HudLogic::Find();
        ASSERT_NE(hud, nullptr);
    }

    template <typename T> T* Of(const Hx::GameObjectHandle& handle) const
    {
        Hx::GameObject* object = handle.getNonConst();
        return object ? static_cast<T*>(object->GetComponent(T::ComponentId)) : nullptr;
    }
    Text* Element(int index) const { return Of<Text>(hud->elements[index]); }
    RenderMesh* Panels() const
    {
        return static_cast<RenderMesh*>(hud->GetOwner()->GetComponent(RenderMesh::ComponentId));
    }

    // The bytes of a packed colour: red, green, blue and the fourth (ten times the alpha).
    struct Bytes
    {
        unsigned red, green, blue, fourth;
    };
    static Bytes Unpack(uint32_t packed)
    {
        return {(packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF, packed >> 24};
    }

    // "MM:SS.hh" in seconds; -1 when the text is not of that form.
    static double Seconds(const std::string& text)
    {
        int minutes = 0;
        int seconds = 0;
        int hundredths = 0;
        if (std::sscanf(text.c_str(), "%d:%d.%d", &minutes, &seconds, &hundredths) != 3)
            return -1.0;
        return minutes * 60.0 + seconds + hundredths / 100.0;
    }

    HudLogic* hud = nullptr;
};

// The timer shows the race clock (a frame behind: the level writes it before the clock moves),
// to the hundredth; the speed is the car's forward speed in the display's units (2.3338637 per
// unit a second, as the car's controller shows it), cut to a whole number.
TEST_F(RaceHud, TimerFollowsTheRaceClockAndSpeedTheCar)
{
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 10));
    hud = HudLogic::Find();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Element(HudLogic::ElementTimer)->text, "00:00.00");
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    for (int second = 1; second <= 3; ++second)
    {
        SCOPED_TRACE(second);
        drive->Run(60);
        const double shown = Seconds(Element(HudLogic::ElementTimer)->text);
        EXPECT_NEAR(shown, Race()->GetRaceClock(), 1.0 / 60.0 + 0.01)
            << Element(HudLogic::ElementTimer)->text;

        const Vo::BodyRigid* carBody = Car()->GetBody();
        const float forward = carBody->GetLinearVelocity().Dot(carBody->GetOrientation().GetColumn(1));
        const std::string speed = Element(HudLogic::ElementSpeed)->text;
        EXPECT_GT(forward, 3.0f);
        EXPECT_NEAR(std::stof(speed), std::trunc(forward * 2.3338637f), 1.0f) << speed;
        EXPECT_EQ(speed.find('.'), std::string::npos) << speed;
    }
}

// Cool, the panels are white at half opacity (fourth byte 5); at the maximum heat they are
// opaque (byte 10) and pulse at 18 radians a second: red 0.95, green 0.9 s and blue 0.8 s of
// the pulse s, which runs from 0 to 1 within 0.35 s. The gauge's lines and the flame take the
// heat's share.
TEST_F(RaceHud, HeatTintPulsesRedNearTheMaximum)
{
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    CarLogic* car = Car();
    car->heat = 0.0f;
    drive->Run(1);
    const Bytes cool = Unpack(Panels()->color1);
    EXPECT_EQ(cool.red, 255u);
    EXPECT_EQ(cool.green, 255u);
    EXPECT_EQ(cool.blue, 255u);
    EXPECT_EQ(cool.fourth, 5u);

    unsigned lowest = 255;
    unsigned highest = 0;
    // The car cools a little in each of its frames: the HUD is shown the maximum after them.
    for (int frame = 0; frame < 24; ++frame)
    {
        drive->Run(1);
        car->heat = car->heatMax;
        hud->VUpdate(0.0f);
        const Bytes hot = Unpack(Panels()->color1);
        EXPECT_EQ(Panels()->color2, Panels()->color1);
        EXPECT_EQ(hot.red, 242u);
        EXPECT_EQ(hot.fourth, 10u);
        EXPECT_NEAR(hot.blue, hot.green * 0.8 / 0.9, 2.0);
        lowest = std::min(lowest, hot.green);
        highest = std::max(highest, hot.green);
    }
    EXPECT_LT(lowest, 20u);
    EXPECT_GT(highest, 210u);
    EXPECT_FLOAT_EQ(Of<RenderMesh>(hud->flame)->float1, 1.0f);
    EXPECT_FLOAT_EQ(Of<RenderMesh>(hud->heatLines)->float1, 1.0f);

    car->heat = 0.5f * car->heatMax;
    hud->VUpdate(0.0f);
    EXPECT_NEAR(Of<RenderMesh>(hud->heatLines)->float1, 0.5f, 0.01f);
    EXPECT_EQ(Unpack(Panels()->color1).fourth, 5u) << "half the maximum is below the threshold";
}

// A warning of 0.7 s is opaque for 0.5 s and fades over its last 0.2 s, then goes; the car's
// own warnings arrive there: opening the wings on the ground says "In Air Only".
TEST_F(RaceHud, WarningFadesOverItsLastFifthOfASecond)
{
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    Text* warning = Element(HudLogic::ElementWarning);
    EXPECT_EQ(factory->GetGameObject("warning"), hud->elements[HudLogic::ElementWarning].getNonConst());
    EXPECT_EQ(warning->drawMode, 0);
    hud->ShowWarning("Too Hot", 0.7f);
    const struct
    {
        int frames;
        float alpha;
        int drawMode;
    } steps[] = {{1, 1.0f, 2}, {29, 1.0f, 2}, {6, 0.5f, 2}, {4, 1.0f / 6.0f, 2}, {4, -1.0f, 0}};
    int frame = 0;
    for (const auto& step : steps)
    {
        frame += step.frames;
        SCOPED_TRACE(frame);
        drive->Run(step.frames);
        EXPECT_EQ(warning->drawMode, step.drawMode);
        EXPECT_EQ(warning->text, "Too Hot");
        if (step.alpha >= 0.0f)
        {
            EXPECT_NEAR(warning->color.w, step.alpha, 0.01f);
        }
    }

    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_E\n3 key_W\n"));
    drive->Run(3);
    EXPECT_EQ(warning->text, "In Air Only");
    EXPECT_EQ(warning->drawMode, 2);
}

// The car's warnings reach the HUD only while it lives: once its object is gone it no longer
// listens, and a warning the car gives after that is harmless.
TEST_F(RaceHud, TheHudStopsListeningToTheCarWhenItGoes)
{
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    EXPECT_EQ(events.CountListeners(Vo::CarWarningEvent::Name), 1);
    hud->GetOwner()->Destroy();
    drive->Run(1);
    EXPECT_EQ(factory->GetGameObject("hud_main"), nullptr);
    EXPECT_EQ(events.CountListeners(Vo::CarWarningEvent::Name), 0);

    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_E\n3 key_W\n"));
    drive->Run(3);
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceRacing);
}

// The HUD leaves with the pause and comes back with the play; a timer group switched off stays
// hidden; hiding also hides the car's wrong-way sign, which showing does not bring back.
TEST_F(RaceHud, HudFollowsThePauseAndItsGroups)
{
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    ASSERT_TRUE(Panels()->visible);
    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_ESCAPE\n3 key_W\n"));
    drive->Run(3);
    ASSERT_EQ(states->GetActiveState(), 1);
    EXPECT_FALSE(Panels()->visible);
    EXPECT_FALSE(Of<RenderMesh>(hud->heatGauge)->visible);
    for (int i = 0; i < HudLogic::ElementCount; ++i)
        EXPECT_EQ(Element(i)->drawMode, 0) << i;
    states->SetActiveState(0);
    drive->Run(1);
    EXPECT_TRUE(Panels()->visible);
    EXPECT_EQ(Element(HudLogic::ElementSpeed)->drawMode, 2);
    EXPECT_EQ(Element(HudLogic::ElementTimer)->drawMode, 2);

    // The straight has no track path, so the car made no sign: one stands in.
    Hx::GameObject* sign = factory->CreateObject("HudTextPrimary");
    ASSERT_NE(sign, nullptr);
    sign->NameObject("wrongway");
    sign->Initialize(0);
    Text* wrongway = Of<Text>(sign->GetHandle());
    ASSERT_NE(wrongway, nullptr);
    wrongway->drawMode = 2;
    // As a mode without a race time does it.
    hud->timerGroupShown = false;
    hud->SetElementVisible(HudLogic::ElementTimer, false);
    hud->SetHudVisible(false);
    EXPECT_EQ(wrongway->drawMode, 0);
    hud->SetHudVisible(true);
    EXPECT_EQ(wrongway->drawMode, 0);
    EXPECT_EQ(Element(HudLogic::ElementTimer)->drawMode, 0);
    EXPECT_EQ(Element(HudLogic::ElementScore)->drawMode, 2);
}

// The save's HUD switch off (the options' " Toggle HUD"): the race's HUD is not shown, neither
// its panels nor its texts.
TEST_F(RaceHud, TheSavesHudSwitchHidesIt)
{
    Vo::PlayerData player;
    player.SetShowHud(false);
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    EXPECT_FALSE(Panels()->visible);
    EXPECT_FALSE(Of<RenderMesh>(hud->heatGauge)->visible);
    for (int i = 0; i < HudLogic::ElementCount; ++i)
        EXPECT_EQ(Element(i)->drawMode, 0) << i;
}

// Values that are not numbers show as zero: the speed of a car whose velocity is not a number
// or infinite (as while it is reset), and heat over a zero maximum in the gauge, the flame, the
// panels' tint and the level's heat glow.
TEST_F(RaceHud, ValuesThatAreNotNumbersShowAsZero)
{
    ASSERT_NO_FATAL_FAILURE(EnterRace());
    Hx::GameObject* glow = factory->CreateObject("hud_heat");
    ASSERT_NE(glow, nullptr);
    glow->NameObject("hud_heat");
    glow->Initialize(0);
    CarLogic* car = Car();
    Vo::BodyRigid* carBody = car->GetBody();
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(bad);
        const Hx::Vec3 velocity = carBody->GetLinearVelocity();
        carBody->SetVelocity(Hx::Vec3(bad, bad, bad));
        hud->VUpdate(0.0f);
        EXPECT_EQ(Element(HudLogic::ElementSpeed)->text, "0");
        carBody->SetVelocity(velocity);
    }
    const float heatMax = car->heatMax;
    for (float heat : {0.0f, 10.0f})
    {
        SCOPED_TRACE(heat);
        // The level's frame and the HUD's alone: the car, run, would overheat.
        car->heatMax = 0.0f;
        car->heat = heat;
        Race()->VOnUpdate(0.0f);
        hud->VUpdate(0.0f);
        EXPECT_EQ(Of<RenderMesh>(hud->heatLines)->float1, 0.0f);
        EXPECT_EQ(Of<RenderMesh>(hud->flame)->float1, 0.0f);
        EXPECT_EQ(Unpack(Panels()->color1).fourth, 5u);
        EXPECT_EQ(Of<RenderMesh>(glow->GetHandle())->float1, 0.0f);
        car->heatMax = heatMax;
        car->heat = 0.0f;
    }
}

} // namespace
