/*
 * Feeds raw key, mouse, wheel, pad and 3D-mouse events to the input system and checks the key
 * codes, named actions and analog values that come out. The fixture tests raise events through the
 * static Handle functions or a virtual pad, call Update() to stand for one frame, and then query.
 * Queries answer for the last update, so an event raised after it stays unseen until the next one.
 * The conversion helpers for sticks and triggers are called directly, and the last test checks the
 * table of key constants and their names without a fixture.
 */
#include "hexmoor/input/IInputFilter.h"
#include "hexmoor/input/InputBindingSet.h"
#include "hexmoor/input/Input_.h"
#include "platform/GamePads.h"

#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using namespace Hx;

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input = new Input_();
        input->VInitialize();
        // Direct key queries answer false while developer keys are off, so the tests that ask
        // GetKeyState need this switch on.
        Input_::SetDevKeysEnabled(true);
    }
    void TearDown() override { delete input; }
    void Update() { input->VUpdate(0.016f); }

    Input_* input = nullptr;
};

TEST_F(InputTest, KeyLifeCycle)
{
    // A tap between two updates never shows.
    Input_::HandleKey(key_A, true);
    Input_::HandleKey(key_A, false);
    Update();
    EXPECT_FALSE(Input_::GetKeyState(key_A));
    EXPECT_FALSE(Input_::GetKeyStateTriggered(key_A));

    // Held: triggered once, down while held, released once.
    Input_::HandleKey(key_A, true);
    Update();
    EXPECT_TRUE(Input_::GetKeyStateTriggered(key_A));
    // The key is already down, so a second press must not trigger it again; being triggered lasts
    // for one update.
    Input_::HandleKey(key_A, true); // auto-repeat
    Update();
    EXPECT_TRUE(Input_::GetKeyState(key_A));
    EXPECT_FALSE(Input_::GetKeyStateTriggered(key_A));
    Input_::HandleKey(key_A, false);
    Update();
    EXPECT_FALSE(Input_::GetKeyState(key_A));
    EXPECT_TRUE(Input_::GetKeyStateReleased(key_A));
    // An update with no new event ends the released state, just as it ends the triggered one.
    Update();
    EXPECT_FALSE(Input_::GetKeyStateReleased(key_A));
}

TEST_F(InputTest, EventsBecomeCodes)
{
    // The wheel takes x first and then y, and the sign picks the code while the size does not
    // matter: (0, -2) is one scroll down and (3, 0) one scroll right.
    const struct
    {
        void (*raise)();
        int code;
    } cases[] = {
        {[] { Input_::HandleMouseButton(mouse_BUTTON2, true); }, mouse_BUTTON2},
        {[] { Input_::HandleMouseWheel(0, 1); }, mouse_SCROLL_U},
        {[] { Input_::HandleMouseWheel(0, -2); }, mouse_SCROLL_D},
        {[] { Input_::HandleMouseWheel(-1, 0); }, mouse_SCROLL_L},
        {[] { Input_::HandleMouseWheel(3, 0); }, mouse_SCROLL_R},
        {[] { Input_::HandleKey(key_SHIFT, true); }, key_SHIFT},
    };
    for (const auto& c : cases)
    {
        // The rows never release what they press, so without the wipe the codes of earlier rows
        // would still be down.
        Input_::WipeKeystateBuffers();
        c.raise();
        Update();
        EXPECT_TRUE(Input_::GetKeyStateTriggered(c.code)) << c.code;
        EXPECT_EQ(Input_::GetFirstTriggeredKey(), c.code);
    }
    // A wheel notch is down for exactly one update and never reported released.
    Input_::HandleMouseWheel(0, 1);
    Update();
    Update();
    EXPECT_FALSE(Input_::GetKeyState(mouse_SCROLL_U));
    EXPECT_FALSE(Input_::GetKeyStateReleased(mouse_SCROLL_U));
}

TEST_F(InputTest, DevKeysGateDirectQueriesButNotActions)
{
    Input_::SetDevKeysEnabled(false);
    Input_::BindDigital("CarJump", key_SPACE);
    EXPECT_FALSE(Input_::GetDigital("CarJump"));
    Input_::HandleKey(key_SPACE, true);
    EXPECT_FALSE(Input_::GetDigital("CarJump")); // counts from the next update on
    Update();
    // The key is down, as the action checks below show, but the direct query hides it while
    // developer keys are off.
    EXPECT_FALSE(Input_::GetKeyState(key_SPACE));
    EXPECT_TRUE(Input_::GetDigital("CarJump"));
    EXPECT_TRUE(Input_::GetDigitalTriggered("CarJump"));
    EXPECT_FALSE(Input_::GetDevKeysEnabled());
}

TEST_F(InputTest, DigitalActionWithTwoCodes)
{
    Input_::BindDigital("CarBoost", key_B);
    Input_::BindDigital("CarBoost", mouse_BUTTON1);
    // Binding the same code twice must leave nothing behind when the code is cleared once, which
    // the end of this test relies on.
    Input_::BindDigital("CarBoost", key_B);
    Input_::HandleKey(key_B, true);
    Update();
    Input_::HandleMouseButton(mouse_BUTTON1, true);
    Update();
    EXPECT_TRUE(Input_::GetDigital("CarBoost"));
    // key_B was already holding the action down. The button still counts as a trigger, because a
    // trigger of one bound code is enough, whatever the other codes are doing.
    EXPECT_TRUE(Input_::GetDigitalTriggered("CarBoost"));
    Input_::HandleMouseButton(mouse_BUTTON1, false);
    Update();
    EXPECT_TRUE(Input_::GetDigital("CarBoost"));
    // The same holds for releases: the action is down through key_B and released through the
    // button in one update.
    EXPECT_TRUE(Input_::GetDigitalReleased("CarBoost"));

    // key_B is still held and the button is up, so the action can only go quiet if no binding of
    // key_B is left.
    Input_::ClearDigitalKey(key_B);
    Update();
    EXPECT_FALSE(Input_::GetDigital("CarBoost"));
    // Neither code has a name in the table at the end of this file. The two binds only have to
    // return; the queries below must answer false for such codes.
    Input_::BindDigital("Bad", 394);
    Input_::BindDigital("Bad", -1);
    EXPECT_FALSE(Input_::GetKeyState(394));
    EXPECT_FALSE(Input_::GetKeyState(-5));
}

TEST_F(InputTest, AnalogKeyPairs)
{
    // The first key pulls towards minus and the second towards plus, each by the scale: A alone
    // gives -2, D alone 2, and both together -2 + 2 = 0.
    Input_::BindAnalog("CarTurn", key_A, key_D, 2.0f);
    const struct
    {
        bool a, d;
        float value;
    } cases[] = {{true, false, -2.0f}, {false, true, 2.0f}, {true, true, 0.0f}, {false, false, 0.0f}};
    for (const auto& c : cases)
    {
        // Each row sets both keys, up or down, so nothing carries over from the row before and no
        // wipe is needed.
        Input_::HandleKey(key_A, c.a);
        Input_::HandleKey(key_D, c.d);
        Update();
        EXPECT_FLOAT_EQ(Input_::GetAnalog("CarTurn"), c.value);
    }
    EXPECT_FLOAT_EQ(Input_::GetAnalog("Unbound"), 0.0f);
    // The negative and positive codes of one stick axis share a single analog source, while a
    // plain key has none.
    EXPECT_NE(Input_::GetAnalogSource(xpad1_AXIS_LX_N), nullptr);
    EXPECT_EQ(Input_::GetAnalogSource(xpad1_AXIS_LX_N), Input_::GetAnalogSource(xpad1_AXIS_LX_P));
    EXPECT_EQ(Input_::GetAnalogSource(key_A), nullptr);
}

TEST_F(InputTest, StickDeadZone)
{
    // Raw values up to 8331 either way read as 0, and the rest is stretched over what remains:
    // 32767 - 8331 = 24436. So 8332 gives 1 / 24436 and 32767 gives exactly 1.
    const struct
    {
        int16_t raw;
        float value;
    } cases[] = {{8331, 0.0f}, {-8331, 0.0f}, {8332, 1.0f / 24436}, {32767, 1.0f}, {0, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Input_::StickValue(c.raw), c.value) << c.raw;
    // The negative side has one step more: (32768 - 8331) / 24436 is just above 1. The result is
    // not clamped, so callers must cope with a value slightly below -1.
    EXPECT_LT(Input_::StickValue(-32768), -1.0f);
    // SDL counts y downwards, so the sign is flipped. Negating -32768 would give 32768, which does
    // not fit in 16 bits, so the result stops at 32767.
    EXPECT_EQ(Platform::GamePads::StickYFromSdl(-32768), 32767);
    EXPECT_EQ(Platform::GamePads::StickYFromSdl(100), -100);
    EXPECT_EQ(Platform::GamePads::TriggerFromSdl(32767), 255);
    EXPECT_EQ(Platform::GamePads::TriggerFromSdl(0), 0);
}

TEST_F(InputTest, ThreeDMouseReports)
{
    // Recorded reports: translation (+200, -300, 50), then buttons 1 and 21.
    const uint8_t translation[] = {1, 0xC8, 0x00, 0xD4, 0xFE, 0x32, 0x00};
    // The first byte tells the kind of report. The rest is low byte first: C8 00 is 200, D4 FE is
    // -300, and the button bytes make 0x00100001, whose bits 0 and 20 are buttons 1 and 21.
    const uint8_t buttons[] = {3, 0x01, 0x00, 0x10, 0x00};
    // This report ends before its first 16-bit value is complete, so it must leave the rotation at
    // 0.
    const uint8_t truncated[] = {2, 0x10};
    Input_::Handle3DMouseReport(translation, sizeof translation);
    Input_::Handle3DMouseReport(buttons, sizeof buttons);
    Input_::Handle3DMouseReport(truncated, sizeof truncated);
    Update();
    // Translation is divided by 400: 200 gives 0.5 and -300 gives -0.75.
    EXPECT_FLOAT_EQ(Input_::Get3DMouseTrans().x, 0.5f);
    EXPECT_FLOAT_EQ(Input_::Get3DMouseTrans().y, -0.75f);
    EXPECT_TRUE(Input_::GetKeyState(mouse3d_TRANS_X_P));
    EXPECT_TRUE(Input_::GetKeyState(mouse3d_TRANS_Y_N));
    // 50 / 400 = 0.125 is too small a push to count as a key code, while the 0.5 on x is enough.
    EXPECT_FALSE(Input_::GetKeyState(mouse3d_TRANS_Z_P));
    EXPECT_TRUE(Input_::GetKeyState(mouse3d_F1));
    EXPECT_TRUE(Input_::GetKeyState(mouse3d_CONFIG));
    EXPECT_FALSE(Input_::GetKeyState(mouse3d_F2));
    EXPECT_FLOAT_EQ(Input_::Get3DMouseRot().x, 0.0f);
}

class DropFilter : public IInputFilter
{
public:
    String GetName() override { return "Drop"; }
    // The array is indexed by key code, and clearing an entry hides that press from the queries
    // after the update.
    void Filter(unsigned char* pressed, unsigned char*) override { pressed[key_Q] = 0; }
};

TEST_F(InputTest, FiltersHideEventsAndBindingSetsClear)
{
    Input_::AddInputFilter(new DropFilter);
    Input_::HandleKey(key_Q, true);
    Input_::HandleKey(key_W, true);
    Update();
    EXPECT_FALSE(Input_::GetKeyState(key_Q));
    EXPECT_TRUE(Input_::GetKeyState(key_W));
    {
        InputBindingSet set;
        set.BindDigital("Quit", key_W);
        Update();
        EXPECT_TRUE(Input_::GetDigital("Quit"));
    }
    // key_W is still held, so the action can only stop because the set took its binding along when
    // it went out of scope.
    Update();
    EXPECT_FALSE(Input_::GetDigital("Quit"));
}

TEST_F(InputTest, VirtualPadRaisesCodes)
{
    // SDL drops joystick events while the program has no focused window, and this test has no
    // window at all.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Detection has to come after the virtual device is attached, or there would be no pad to
    // find.
    Input_::DetectXPads();
    ASSERT_TRUE(Input_::GetPad(0)->connected);
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -20000); // up on the stick
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Update();
    EXPECT_TRUE(Input_::GetKeyState(xpad1_A));
    EXPECT_FALSE(Input_::GetKeyState(xpad1_B));
    EXPECT_TRUE(Input_::GetKeyState(xpad1_AXIS_LX_P));
    EXPECT_TRUE(Input_::GetKeyState(xpad1_AXIS_LY_P));
    EXPECT_TRUE(Input_::GetKeyState(xpad1_TRIGGER_R));
    EXPECT_FALSE(Input_::GetKeyState(xpad1_TRIGGER_L));
    EXPECT_FLOAT_EQ(Input_::GetXPadAxisLX(0), 1.0f);
    // Up is negative in SDL, so -20000 becomes 20000, and (20000 - 8331) / 24436 is about 0.48.
    EXPECT_GT(Input_::GetXPadAxisLY(0), 0.4f);
    EXPECT_FLOAT_EQ(Input_::GetXPadAxisRTrig(0), 1.0f);
    // The A button (275) is down as well, so the answer is not simply the lowest code that is
    // down: the trigger (288) is found first.
    EXPECT_EQ(Input_::GetFirstPressedKey(), xpad1_TRIGGER_R);
    EXPECT_FLOAT_EQ(Input_::GetXPadAxisLX(7), 0.0f);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    Update();
    EXPECT_FALSE(Input_::GetPad(0)->connected);
    EXPECT_TRUE(Input_::GetKeyState(xpad1_A)); // keeps its last reading until re-detected
    Platform::GamePads::CloseAll();
}

TEST(InputKeyEnumeration, ConstantsAndNames)
{
    EXPECT_EQ(InputKeyConstantCount, 307);
    EXPECT_STREQ(InputKeyConstants[0].name, "key_NOTAKEY");
    EXPECT_STREQ(InputKeyConstants[InputKeyConstantCount - 1].name, "INPUT_KEY_BUFFER_SIZE");
    EXPECT_EQ(key_KANA, key_HANGUL);
    EXPECT_EQ(key_HANJA, key_KANJI);
    EXPECT_EQ(mouse_LAST, mouse_SCROLL_R);
    EXPECT_EQ(xpad3_LAST, xpad3_TRIGGER_R);
    EXPECT_EQ(xpad3_LAST, 336);
    EXPECT_EQ(xpad2_A - xpad1_A, xpad_OFFSET);
    // The buffer size is one past the last code, so an array of that size can be indexed by it.
    EXPECT_EQ(INPUT_KEY_BUFFER_SIZE, mouse3d_TRANS_Z_N + 1);

    // Codes without a constant are shown as two hex digits, so 58 is 0x3A. Where two constants
    // share a value one name wins, such as key_KANA over key_HANGUL for 21. Codes out of range
    // give an empty string.
    const struct
    {
        int code;
        const char* name;
    } names[] = {{0, "No Key Pressed"},
                 {7, "0x07"},
                 {58, "0x3A"},
                 {255, "0xFF"},
                 {21, "key_KANA"},
                 {25, "key_KANJI"},
                 {24, "key_FINAL"},
                 {30, "key_ACCEPT"},
                 {32, "key_SPACE"},
                 {261, "mouse_SCROLL_UP"},
                 {264, "mouse_SCROLL_RIGHT"},
                 {288, "xpad1_TRIGGER_R"},
                 {275, "xpad1_A"},
                 {375, "mouse3d_FIT"},
                 {394, ""},
                 {-1, ""}};
    for (const auto& n : names)
        EXPECT_STREQ(Input_::GetKeyName(n.code), n.name) << n.code;
}

} // namespace
