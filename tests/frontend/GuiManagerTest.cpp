#include "frontend/GuiInterface.h"
#include "frontend/GuiManager.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/Component.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A layer that writes down every call it gets.
class RecordingLayer : public Vo::GuiInterface
{
public:
    explicit RecordingLayer(int layerMode) : layerMode(layerMode) {}

    void VUpdate(float) override { calls.push_back("update"); }
    void VDraw() override { calls.push_back("draw"); }
    void VOnLostDevice() override { calls.push_back("lost"); }
    void VOnResetDevice() override { calls.push_back("reset"); }
    void VOnResize(int width, int height) override
    {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool VIsEnabled() override { return enabled; }
    void VSetEnabled(bool on) override { enabled = on; }
    int VGetMode() override { return layerMode; }
    const char* VGetName() override { return "Recording"; }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

private:
    int layerMode;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class GuiManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gui.VInitialize();
        Vo::GuiManager::AddInterface(&editorLayer);
        Vo::GuiManager::AddInterface(&gameLayer);
    }

    // One frame as the game makes it: the system's update, then the renderer's draw.
    void Frame()
    {
        gui.VUpdate(0.016f);
        Vo::GuiManager::Draw();
    }

    Hx::Window_ window{"GuiManagerTest"};
    Hx::GameStateManager_ states;
    Vo::GuiManager gui;
    RecordingLayer editorLayer{Vo::GuiManager::ModeEditor};
    RecordingLayer gameLayer{Vo::GuiManager::ModeGame};
};

// In game mode the editor's layers are neither updated nor drawn, but every layer hears of
// resizes and device resets; in editor mode it is the other way round for the game's layers.
TEST_F(GuiManagerTest, OnlyTheCurrentModesLayersRunButAllHearOfTheDevice)
{
    EXPECT_EQ(Vo::GuiManager::GetMode(), Vo::GuiManager::ModeGame);
    Frame();
    Vo::GuiManager::OnResize(1024, 768);
    Vo::GuiManager::OnLostDevice();
    Vo::GuiManager::OnResetDevice();
    EXPECT_EQ(editorLayer.Take(), (Calls{"resize 1024x768", "lost", "reset"}));
    EXPECT_EQ(gameLayer.Take(), (Calls{"update", "draw", "resize 1024x768", "lost", "reset"}));

    Vo::GuiManager::SetMode(Vo::GuiManager::ModeEditor);
    Frame();
    EXPECT_EQ(editorLayer.Take(), (Calls{"update", "draw"}));
    EXPECT_EQ(gameLayer.Take(), Calls{});
}

// Hidden, the current mode's layers are still updated but no longer drawn.
TEST_F(GuiManagerTest, AHiddenGuiUpdatesButDoesNotDraw)
{
    Vo::GuiManager::SetMode(Vo::GuiManager::ModeEditor);
    Vo::GuiManager::SetHidden(true);
    EXPECT_TRUE(Vo::GuiManager::IsHidden());
    Frame();
    EXPECT_EQ(editorLayer.Take(), Calls{"update"});
    Vo::GuiManager::SetHidden(false);
    Frame();
    EXPECT_EQ(editorLayer.Take(), (Calls{"update", "draw"}));
}

// The editor mode shows the cursor, pauses the game in developer pause and sets "EditorMode";
// the game mode hides the cursor, resumes play and clears it.
TEST_F(GuiManagerTest, TheEditorModePausesTheGameAndShowsTheCursor)
{
    window.ShowCursor(false);
    Vo::GuiManager::SetMode(Vo::GuiManager::ModeEditor);
    const Hx::NamedVariable* editorMode = Hx::NamedVariables::GetInstance()->Find("EditorMode");
    ASSERT_NE(editorMode, nullptr);
    EXPECT_EQ(std::string(editorMode->GetText().CStr()), "1");
    EXPECT_EQ(editorMode->GetInt(), 1);
    EXPECT_EQ(editorMode->GetFloat(), 1.0f);
    EXPECT_TRUE(window.IsCursorVisible());
    EXPECT_EQ(states.GetActiveState(), Hx::ActivationDevPause);

    Vo::GuiManager::SetMode(Vo::GuiManager::ModeGame);
    EXPECT_EQ(std::string(editorMode->GetText().CStr()), "0");
    EXPECT_EQ(editorMode->GetInt(), 0);
    EXPECT_FALSE(window.IsCursorVisible());
    EXPECT_EQ(states.GetActiveState(), Hx::ActivationPlay);
}

// Shutting down hides the cursor, whatever the mode left.
TEST_F(GuiManagerTest, ShutdownHidesTheCursor)
{
    Vo::GuiManager::SetMode(Vo::GuiManager::ModeEditor);
    gui.VShutdown();
    EXPECT_FALSE(window.IsCursorVisible());
}

} // namespace
