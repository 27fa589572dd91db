#include "audio/AudioLogic.h"
#include "frontend/PlayerData.h"
#include "hexmoor/core/GlobalLogger.h"
#include "tests/frontend/MenuItemTexts.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

// The options, controls and idle controller pages on the game's blueprints, over a save and
// the audio logic, with a display of three sizes, 1024x768 the one applied.
class OptionsPages : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        factory.AddBlueprint("Objects/controls.xml");
        Gfx::DisplayMode desktop;
        desktop.width = 1280;
        desktop.height = 720;
        desktop.refreshRate = 60;
        std::vector<Gfx::DisplayMode> modes(3, desktop);
        modes[0].width = 800;
        modes[0].height = 600;
        modes[1].width = 1024;
        modes[1].height = 768;
        graphics.GetDisplayModeList().Build(desktop, modes);
        Gfx::DisplayMode applied = modes[1];
        ASSERT_TRUE(graphics.GetDisplayModeList().SelectClosest(applied));
        graphics.width = 1024;
        graphics.height = 768;
        graphics.refreshRate = 60;
    }

    std::string TextOf(const char* name)
    {
        Hx::GameObject* object = factory.GetGameObject(name);
        return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId))->text : "(none)";
    }
    int IndexOf(Hx::GameObject* object)
    {
        for (size_t i = 0; i < Top().items.size(); ++i)
            if (Top().items[i].get() == object)
                return static_cast<int>(i);
        return -1;
    }
    // Where one press of the key moves the focus from the item.
    int From(int item, const char* key)
    {
        Top().focus = Item(item)->GetHandle();
        Replay(std::string("1 ") + key + "\n2\n");
        Frame();
        Frame();
        return FocusIndex();
    }
    bool Shown(const Hx::GameObjectHandle& handle)
    {
        return static_cast<RenderMesh*>(handle.getNonConst()->GetComponent(RenderMesh::ComponentId))->visible;
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Vo::AudioLogic audio;
    Vo::PlayerData player;
};

// Options (3) and Controls (2) open their pages from the main menu and from the pause page.
TEST_F(OptionsPages, OptionsAndControlsOpenFromTheMainMenuAndThePausePage)
{
    for (const bool main : {true, false})
    {
        if (main)
            menus.CreateMainMenu();
        else
            menus.CreatePauseMenu();
        for (const auto& [code, kind] :
             {std::pair{3, int(MenuManager_::PageOptions)}, std::pair{2, int(MenuManager_::PageControls)}})
        {
            ASSERT_TRUE(MenuManager_::IsActionAvailable(code));
            menus.DoAction(code);
            EXPECT_EQ(Top().kind, kind) << code;
            menus.DoAction(11);
            EXPECT_EQ(menus.GetPages().size(), 1u);
        }
        menus.ClearAllMenus();
    }
}

// The options page's items in their order with the save's settings on its toggles and
// sliders, the display's current mode on "menu_res" and "menu_freq", and the focus on the
// resolution.
TEST_F(OptionsPages, TheOptionsPageShowsTheSavedSettings)
{
    player.SetInvertFlightY(true);
    player.SetShowHud(false);
    player.SetRumble(false);
    player.SetMusicVolume(0.4f);
    player.SetMasterVolume(0.2f);
    graphics.windowed = true;
    graphics.verticalSync = false;
    graphics.bloomEnabled = false;
    graphics.blurEnabled = true;
    graphics.SetGraphicsQuality(Vo::GraphicsQuality::Medium);
    menus.CreateMainMenu();
    menus.DoAction(3);
    EXPECT_EQ(TopTexts(menus), (std::vector<std::string>{"Options",
                                                         "Resolution",
                                                         "1024x768",
                                                         "<",
                                                         ">",
                                                         "Refresh Rate",
                                                         "60",
                                                         "<",
                                                         ">",
                                                         " Windowed",
                                                         " V-Sync",
                                                         " Toggle HUD",
                                                         " Toggle Bloom",
                                                         " Toggle Motion Blur",
                                                         " Use Advanced Controls",
                                                         " Invert Flight Y Axis",
                                                         " Toggle Rumble",
                                                         "Music Volume",
                                                         "",
                                                         "SFX Volume",
                                                         "",
                                                         "Announcer Volume",
                                                         "",
                                                         "Master Volume",
                                                         "",
                                                         "Apply",
                                                         "Back",
                                                         "Online Group",
                                                         "Update Game",
                                                         "Medium Quality",
                                                         "<",
                                                         ">"}));
    EXPECT_EQ(FocusIndex(), 2);
    EXPECT_EQ(factory.GetGameObject("menu_quality"), Item(29));
    EXPECT_EQ(factory.GetGameObject("menu_res"), Item(2));
    EXPECT_EQ(factory.GetGameObject("menu_freq"), Item(6));
    std::vector<float> toggles;
    for (int item = 9; item <= 16; ++item)
        toggles.push_back(Button(Item(item))->value);
    EXPECT_EQ(toggles, (std::vector<float>{1, 0, 0, 0, 1, 0, 1, 0}));
    EXPECT_FLOAT_EQ(Button(Item(18))->sliderValue, 0.4f);
    EXPECT_FLOAT_EQ(Button(Item(20))->sliderValue, 1.0f);
    EXPECT_FLOAT_EQ(Button(Item(24))->sliderValue, 0.2f);
    for (int slider : {18, 20, 22, 24})
        EXPECT_EQ(Button(Item(slider))->kind, MenuButton::KindSlider);
    // The display's state is the save's from now on.
    EXPECT_TRUE(player.GetWindowed());
    EXPECT_FALSE(player.GetVSync());
    EXPECT_EQ(player.GetResolutionX(), 1024);
    // Every button acts, the web site's two included.
    for (int item = 0; item < static_cast<int>(Top().items.size()); ++item)
        EXPECT_FALSE(Button(Item(item))->disabled) << item;
    EXPECT_NE(Top().backdrop.get(), nullptr) << "over the main menu";
}

// A resolution browsed with the arrows and not applied is forgotten when the page opens again;
// one applied is kept.
TEST_F(OptionsPages, OpeningTheOptionsForgetsAResolutionNotApplied)
{
    menus.CreateMainMenu();
    menus.DoAction(3);
    menus.DoAction(40);
    EXPECT_EQ(TextOf("menu_res"), "1280x720");
    menus.DoAction(11);
    factory.VUpdate(0.0f);
    menus.DoAction(3);
    EXPECT_EQ(TextOf("menu_res"), "1024x768");
    menus.DoAction(41);
    EXPECT_EQ(TextOf("menu_res"), "800x600");
    EXPECT_TRUE(graphics.GetDisplayModeList().ApplyCursor());
    menus.DoAction(11);
    factory.VUpdate(0.0f);
    menus.DoAction(3);
    EXPECT_EQ(TextOf("menu_res"), "800x600");
}

// The links the page sets: from " Toggle Motion Blur" down reaches " Use Advanced Controls",
// from "Update Game" down reaches " Windowed", from "Back" down reaches "menu_res"; on a slider
// left and right move the slider, never the focus. The quality row hangs below " Toggle
// Rumble" and leads down to "Online Group", its "<" and ">" beside it.
TEST_F(OptionsPages, TheOptionsPageLinks)
{
    menus.CreateMainMenu();
    menus.DoAction(3);
    EXPECT_EQ(From(13, "key_DOWN"), 14);
    EXPECT_EQ(From(28, "key_DOWN"), 9);
    EXPECT_EQ(From(26, "key_DOWN"), 2);
    EXPECT_EQ(From(2, "key_DOWN"), 6);
    EXPECT_EQ(From(6, "key_DOWN"), 18);
    EXPECT_EQ(From(18, "key_DOWN"), 20);
    EXPECT_EQ(From(24, "key_DOWN"), 25);
    EXPECT_EQ(From(26, "key_UP"), 25);
    EXPECT_EQ(From(4, "key_RIGHT"), 9);
    EXPECT_EQ(From(13, "key_LEFT"), 18);
    EXPECT_EQ(From(16, "key_DOWN"), 29);
    EXPECT_EQ(From(29, "key_DOWN"), 27);
    EXPECT_EQ(From(29, "key_RIGHT"), 31);
    EXPECT_EQ(From(29, "key_LEFT"), 30);
    for (int slider : {18, 20, 22, 24})
    {
        EXPECT_EQ(From(slider, "key_RIGHT"), slider);
        EXPECT_EQ(From(slider, "key_LEFT"), slider);
    }
}

// On the quality row ">" raises the quality toward High and "<" lowers it toward Low, each
// stopping at the end, and the renderer and the row's name follow at once; the save keeps what
// the renderer holds.
TEST_F(OptionsPages, TheQualityRowStepsTheRenderersQuality)
{
    graphics.SetGraphicsQuality(Vo::GraphicsQuality::Low);
    menus.CreateMainMenu();
    menus.DoAction(3);
    EXPECT_EQ(Button(Item(31))->action, 102);
    EXPECT_EQ(Button(Item(30))->action, 103);
    const struct
    {
        int action;
        int level;
        const char* shown;
    } steps[] = {
        {103, Vo::GraphicsQuality::Low, "Low Quality"},
        {102, Vo::GraphicsQuality::Medium, "Medium Quality"},
        {102, Vo::GraphicsQuality::High, "High Quality"},
        {102, Vo::GraphicsQuality::High, "High Quality"},
        {103, Vo::GraphicsQuality::Medium, "Medium Quality"},
    };
    for (const auto& step : steps)
    {
        menus.DoAction(step.action);
        EXPECT_EQ(graphics.GetGraphicsQuality(), step.level) << step.shown;
        EXPECT_EQ(TextOf("menu_quality"), step.shown);
    }
    player.CaptureDisplaySettings();
    EXPECT_EQ(player.GetGraphicsQuality(), Vo::GraphicsQuality::Medium);
}

// Moving the music slider sets the save's volume and the sound's in the same frame, step by
// step; so does the mouse dragging a slider.
TEST_F(OptionsPages, AVolumeActsWhileItsSliderMoves)
{
    player.SetMusicVolume(0.5f);
    player.SetAnnouncerVolume(1.0f);
    menus.CreateMainMenu();
    menus.DoAction(3);
    Top().focus = Item(18)->GetHandle();
    Replay("1 key_LEFT\n2\n3 key_LEFT\n4\n");
    Frame();
    EXPECT_FLOAT_EQ(player.GetMusicVolume(), 0.45f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.45f);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(player.GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio.GetAnnouncerVolume(), 1.0f);
    Button(Item(22))->SetSliderValue(0.3f);
    Frame();
    EXPECT_FLOAT_EQ(player.GetAnnouncerVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.GetAnnouncerVolume(), 0.3f);
}

// The controls page: the picture of the focused scheme button shows, the others hide, and the
// last one stays while the focus moves on to the toggles and "Back"; the toggles carry the
// save's settings. Opened from the pause page it has no backdrop.
TEST_F(OptionsPages, TheControlsPageShowsThePictureOfTheFocusedScheme)
{
    player.SetControlScheme(1);
    player.SetRumble(true);
    menus.CreateMainMenu();
    menus.DoAction(2);
    EXPECT_EQ(TopTexts(menus), (std::vector<std::string>{"Controls", "Options", "Gamepad", "Advanced",
                                                         "Keyboard", " Use Advanced Controls",
                                                         " Invert Flight Y Axis", " Toggle Rumble", "Back"}));
    ASSERT_EQ(Top().extras.size(), 4u);
    EXPECT_EQ(Top().extras[0].get()->GetBlueprintName(), "xboxcontrols");
    EXPECT_EQ(Top().extras[1].get()->GetBlueprintName(), "xboxcontrolsadvanced");
    EXPECT_EQ(Top().extras[2].get()->GetBlueprintName(), "keycontrols");
    EXPECT_EQ(Top().backdrop, Top().extras[3]);
    EXPECT_EQ(FocusIndex(), 2);
    EXPECT_EQ(Button(Item(5))->value, 1.0f);
    EXPECT_EQ(Button(Item(6))->value, 0.0f);
    EXPECT_EQ(Button(Item(7))->value, 1.0f);
    const auto shown = [&] {
        return std::vector<bool>{Shown(Top().extras[0]), Shown(Top().extras[1]), Shown(Top().extras[2])};
    };
    Frame();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    Hx::Transform& placed = Top().extras[0].getNonConst()->GetTransform();
    EXPECT_FLOAT_EQ(placed.GetPos().x, 0.6060606f * 1280.0f);
    EXPECT_FLOAT_EQ(placed.GetPos().y, 360.0f);
    EXPECT_FLOAT_EQ(placed.GetScaleX(), 360.0f);
    EXPECT_FLOAT_EQ(placed.GetScaleY(), 270.0f);
    Replay("1 key_DOWN\n2\n3 key_DOWN\n4\n5 key_DOWN\n6\n7 key_DOWN\n8\n9 key_DOWN\n10\n11 key_DOWN\n12\n");
    std::vector<std::vector<bool>> seen;
    for (int frame = 1; frame <= 12; frame += 2)
    {
        Frame();
        Frame();
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::vector<bool>>{{false, true, false},
                                                    {false, false, true},
                                                    {false, false, true},
                                                    {false, false, true},
                                                    {false, false, true},
                                                    {false, false, true}}));
    EXPECT_EQ(FocusIndex(), 8);
    menus.ClearAllMenus();

    menus.CreatePauseMenu();
    menus.DoAction(2);
    EXPECT_EQ(Top().backdrop.get(), nullptr);
    EXPECT_EQ(Top().extras.size(), 3u);
}

// "Gamepad" switches the advanced controls off and "Advanced" on, each through the scheme
// switch when the toggle changes; twice the same leaves it.
TEST_F(OptionsPages, TheSchemeButtonsSetTheAdvancedToggle)
{
    player.SetControlScheme(0);
    menus.CreateMainMenu();
    menus.DoAction(2);
    menus.DoAction(9);
    EXPECT_EQ(player.GetControlScheme(), 1);
    EXPECT_EQ(Button(Item(5))->value, 1.0f);
    menus.DoAction(9);
    EXPECT_EQ(player.GetControlScheme(), 1);
    menus.DoAction(8);
    EXPECT_EQ(player.GetControlScheme(), 0);
    EXPECT_EQ(Button(Item(5))->value, 0.0f);
}

// The idle picture: the bare pad in the lower right corner, without a backdrop, its alpha
// following |sin t| of the engine's clock.
TEST_F(OptionsPages, TheIdlePictureIsThePadPulsingInTheCorner)
{
    menus.CreateMainMenu();
    menus.CreateControllerPictureMenu();
    EXPECT_TRUE(menus.inMainMenu);
    EXPECT_TRUE(menus.idlePictureShown);
    ASSERT_EQ(Top().extras.size(), 1u);
    EXPECT_EQ(Top().backdrop.get(), nullptr);
    Hx::GameObject* pad = Top().extras[0].getNonConst();
    EXPECT_EQ(pad->GetBlueprintName(), "HudXboxJustController");
    EXPECT_FLOAT_EQ(pad->GetTransform().GetPos().x, 0.038f * 720.0f + 0.785f * 1280.0f);
    EXPECT_FLOAT_EQ(pad->GetTransform().GetPos().y, 0.18f * 720.0f);
    EXPECT_FLOAT_EQ(pad->GetTransform().GetScaleX(), 144.0f);
    const double before = core->GetTime();
    Frame(0.0f);
    const double after = core->GetTime();
    const auto* mesh = static_cast<RenderMesh*>(pad->GetComponent(RenderMesh::ComponentId));
    const int byte = static_cast<int>(mesh->color1 >> 24);
    const int low =
        static_cast<int>(10.0 * std::min(std::fabs(std::sin(before)), std::fabs(std::sin(after))));
    const int high =
        static_cast<int>(10.0 * std::max(std::fabs(std::sin(before)), std::fabs(std::sin(after))));
    EXPECT_GE(byte, low);
    EXPECT_LE(byte, high);
    EXPECT_EQ(mesh->color2 >> 24, mesh->color1 >> 24);
}

} // namespace
