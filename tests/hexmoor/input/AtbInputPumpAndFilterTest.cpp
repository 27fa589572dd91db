#include "hexmoor/input/AtbInputPumpAndFilter.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "platform/tweakbar/TweakBarInput.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Hx;

// Stands in for the bars: records what reaches them and takes what it is told to.
class FakeBars : public Platform::TweakBarInput
{
public:
    FakeBars() { Install(this); }
    ~FakeBars() override { Install(nullptr); }

    bool MouseButton(int action, int button) override
    {
        buttons.emplace_back(action, button);
        return takeMouse;
    }
    bool MouseMotion(int, int) override { return false; }
    bool KeyPressed(int key, int modifiers) override
    {
        keys.emplace_back(key, modifiers);
        return takeKeys;
    }

    bool takeMouse = false;
    bool takeKeys = false;
    std::vector<std::pair<int, int>> buttons;
    std::vector<std::pair<int, int>> keys;
};

class FilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NamedVariables::GetInstance()->Clear();
        input = new Input_();
        input->VInitialize();
        Input_::AddInputFilter(new AtbInputPumpAndFilter);
    }
    void TearDown() override { delete input; }

    void EditorMode(bool on)
    {
        NamedVariables::GetInstance()->GetOrCreate("EditorMode", "0")->SetText(on ? "1" : "0");
    }
    void Frame() { input->VUpdate(0.0f); }

    FakeBars bars;
    Input_* input = nullptr;
};

TEST_F(FilterTest, OutsideEditorModeNothingPasses)
{
    Input_::HandleKey(key_A, true);
    Input_::HandleMouseButton(mouse_BUTTON1, true);
    bars.takeKeys = bars.takeMouse = true;
    Frame();
    EXPECT_TRUE(bars.keys.empty());
    EXPECT_TRUE(bars.buttons.empty());
    ASSERT_NE(NamedVariables::GetInstance()->Find("EditorMode"), nullptr);
    Input_::SetDevKeysEnabled(true);
    EXPECT_TRUE(Input_::GetKeyState(key_A));
}

TEST_F(FilterTest, KeyValuesWithAndWithoutShift)
{
    EditorMode(true);
    Input_::HandleKey(key_SHIFT, true);
    Frame(); // Shift counts from the next frame on
    bars.keys.clear();
    const struct
    {
        int code;
        int key;
    } shifted[] = {{key_1, '!'},     {key_NUMPAD1, '!'}, {key_A, 'A'},  {key_Z, 'Z'},
                   {key_QUOTE, '"'}, {key_F1, 282},      {key_UP, 273}, {key_DELETE, 127}};
    for (const auto& c : shifted)
    {
        bars.keys.clear();
        Input_::HandleKey(c.code, true);
        Frame();
        ASSERT_EQ(bars.keys.size(), 1u) << c.code;
        EXPECT_EQ(bars.keys[0], std::make_pair(c.key, 0x0003)) << c.code;
        Input_::HandleKey(c.code, false);
        Frame();
    }
    Input_::HandleKey(key_SHIFT, false);
    Frame();
    bars.keys.clear();
    Input_::HandleKey(key_A, true);
    Input_::HandleKey(key_F16, true);
    Frame();
    ASSERT_EQ(bars.keys.size(), 1u);
    EXPECT_EQ(bars.keys[0], std::make_pair(int('a'), 0));
}

TEST_F(FilterTest, TakenEventsAreHiddenFromTheGame)
{
    EditorMode(true);
    Input_::SetDevKeysEnabled(false);
    bars.takeMouse = true;
    bars.takeKeys = true;
    Input_::HandleMouseButton(mouse_BUTTON2, true);
    Input_::HandleKey(key_B, true);
    Frame();
    EXPECT_EQ(bars.buttons, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_FALSE(Input_::GetDevKeysEnabled()); // restored after the filter forced it on
    Input_::SetDevKeysEnabled(true);
    EXPECT_FALSE(Input_::GetKeyState(mouse_BUTTON2));
    EXPECT_FALSE(Input_::GetKeyState(key_B));

    // Pressed in the game, released over a bar that takes the release: the game keeps it down.
    bars.takeMouse = false;
    Input_::HandleMouseButton(mouse_BUTTON1, true);
    Frame();
    EXPECT_TRUE(Input_::GetKeyState(mouse_BUTTON1));
    bars.takeMouse = true;
    Input_::HandleMouseButton(mouse_BUTTON1, false);
    Frame();
    EXPECT_TRUE(Input_::GetKeyState(mouse_BUTTON1));
}

// A recorded run's clicks and keys reach the bars as the devices' would: each change of the
// recording once, taken from the game when a bar takes it; outside editor mode the game gets
// the recording as it stands.
TEST_F(FilterTest, ARecordedRunsEventsGoToTheBarsFirstInEditorMode)
{
    InputRecording recording;
    std::string error;
    ASSERT_TRUE(recording.Parse("1 mouse_BUTTON1\n3\n4 key_A\n6\n", "test", error)) << error;
    Input_::SetReplay(&recording);
    Input_::SetDevKeysEnabled(true);
    EditorMode(true);
    bars.takeMouse = true;
    Frame();
    EXPECT_FALSE(Input_::GetKeyState(mouse_BUTTON1));
    Frame();
    EXPECT_FALSE(Input_::GetKeyState(mouse_BUTTON1));
    Frame();
    // One press and one release, though the button was held for two frames.
    EXPECT_EQ(bars.buttons, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));

    EditorMode(false);
    Frame();
    EXPECT_TRUE(Input_::GetKeyState(key_A));
    EXPECT_TRUE(bars.keys.empty());
    Frame();
    Frame();
    EXPECT_FALSE(Input_::GetKeyState(key_A));
    Input_::SetReplay(nullptr);

    // The wheel turns on every frame a recording holds it, as its codes last one update.
    InputRecording wheel;
    ASSERT_TRUE(wheel.Parse("1 mouse_SCROLL_U\n3\n", "wheel", error)) << error;
    Input_::SetReplay(&wheel);
    Frame();
    EXPECT_TRUE(Input_::GetKeyState(mouse_SCROLL_U));
    Frame();
    EXPECT_TRUE(Input_::GetKeyState(mouse_SCROLL_U));
    Frame();
    EXPECT_FALSE(Input_::GetKeyState(mouse_SCROLL_U));
    Input_::SetReplay(nullptr);
}

} // namespace
