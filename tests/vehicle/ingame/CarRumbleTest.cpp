#include "platform/GamePads.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <SDL.h>

namespace
{

using namespace Hx;

// A drive with a virtual SDL game controller in the first pad slot: what the input system
// sends to its motors is what the car's rumble mix asked for a frame earlier (the input system
// runs before the components).
class CarRumble : public CarLogicFixture
{
protected:
    struct Motors
    {
        float coarse = -1.0f;
        float fine = -1.0f;
    };

    void SetUp() override
    {
        CarLogicFixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "rumble test pad";
        desc.userdata = &sent;
        desc.Rumble = [](void* userdata, Uint16 low, Uint16 high)
        {
            Motors* motors = static_cast<Motors*>(userdata);
            motors->coarse = low / 65535.0f;
            motors->fine = high / 65535.0f;
            return 0;
        };
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        Input_::DetectXPads();
        ASSERT_TRUE(Input_::GetPad(0)->connected);
        Enter("Levels/driving.xml");
        Run(30);
        ASSERT_EQ(car->GetController()->wheelsOnGround, 4);
    }

    void TearDown() override
    {
        CarLogicFixture::TearDown();
        Platform::GamePads::CloseAll();
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Five frames of boost: the fine motor runs.
    void BoostUntilRumbling()
    {
        Hold({key_SHIFT});
        Run(5);
        ASSERT_GT(sent.fine, 0.2f);
    }

    // What the input system sends at its next update.
    Motors Next()
    {
        Input_::GetInstance()->VUpdate(0.0f);
        return sent;
    }

    Motors sent;
    int device = -1;
};

// Each source's share of the mix, a frame after it was asked for: a jump adds 20 to the fine
// motor's sum for 0.6 s (0.2), then nothing; opening the wings in the air after a jump adds 10
// more, and the open wings boost (25 plus up to 10): 0.55 to 0.65. The coarse motor stays still.
TEST_F(CarRumble, TheMotorsFollowTheRumbleMix)
{
    Hold({key_SPACE});
    Run(1);
    Hold({});
    Run(8);
    EXPECT_NEAR(sent.fine, 0.2f, 0.001f);
    EXPECT_EQ(sent.coarse, 0.0f);
    EXPECT_NEAR(Input_::GetPad(0)->rumbleFine, 0.2f, 0.001f);
    Run(40);
    EXPECT_EQ(sent.fine, 0.0f);

    Run(30);
    Hold({key_SPACE});
    Run(1);
    Hold({});
    Run(8);
    Hold({key_E});
    Run(1);
    Hold({});
    Run(2);
    EXPECT_TRUE(car->wings);
    EXPECT_GE(sent.fine, 0.55f);
    EXPECT_LT(sent.fine, 0.65f);
    EXPECT_EQ(sent.coarse, 0.0f);
}

// Switching rumble off stills the motors at once; the car's sums still reset every frame, so
// when rumble comes back on, ten frames of boost without it add up to one frame's share.
TEST_F(CarRumble, WithoutRumbleTheMotorsStayStillAndTheSumsReset)
{
    BoostUntilRumbling();
    Input_::SetRumbleEnabled(false);
    EXPECT_EQ(Next().fine, 0.0f);
    Run(10);
    EXPECT_EQ(sent.fine, 0.0f);
    Input_::SetRumbleEnabled(true);
    Run(2);
    EXPECT_GE(sent.fine, 0.25f);
    EXPECT_LT(sent.fine, 0.35f);
}

// Stopping all of the car's sounds stills both motors, whatever the car was doing.
TEST_F(CarRumble, StopAllSoundsStillsTheMotors)
{
    BoostUntilRumbling();
    car->StopAllSounds();
    EXPECT_EQ(Input_::GetPad(0)->rumbleFine, 0.0f);
    EXPECT_EQ(Input_::GetPad(0)->rumbleCoarse, 0.0f);
    const Motors after = Next();
    EXPECT_EQ(after.fine, 0.0f);
    EXPECT_EQ(after.coarse, 0.0f);
}

} // namespace
