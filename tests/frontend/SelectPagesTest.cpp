#include "frontend/PlayerData.h"
#include "frontend/VehicleList.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/AllLevelData.h"
#include "tests/frontend/EmptyLevel.h"
#include "tests/frontend/MenuItemTexts.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"

#include <string>
#include <vector>

namespace
{

// The level select and vehicle pages on the game's blueprints, over a catalogue of a set of
// seven levels and a set of one, and the game's vehicle list. The renderer has no device:
// a picture's texture is the name its material was given.
class SelectPages : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        factory.AddBlueprint("Objects/select.xml");
        Hx::NamedVariables::GetInstance()->Clear();
        testing::internal::CaptureStdout();
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/select_test.xml");
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/select_short.xml");
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(levels.GetLevelSets().size(), 2u);
        ASSERT_TRUE(levels.SetCurrentLevelSet(0));
        vehicles.Load(TARVIC_SOURCE_DIR "/content/VehicleData/VehicleData.xml");
        ASSERT_EQ(vehicles.GetVehicleCount(), 3);
    }

    std::string TextOf(const char* name)
    {
        Hx::GameObject* object = factory.GetGameObject(name);
        return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId))->text : "(none)";
    }
    bool Shown(const char* name)
    {
        Hx::GameObject* object = factory.GetGameObject(name);
        return object && static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId))->visible;
    }
    std::string Picture(const char* name)
    {
        Hx::GameObject* object = factory.GetGameObject(name);
        if (!object)
            return "(none)";
        const auto* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
        const Vo::RenderMaterial* material =
            graphics.GetMaterialLibrary().GetMaterial(mesh->materialNames.at(0));
        return material->parameters.at(static_cast<size_t>(material->parameterIndex.at("Diffuse1")))
            .textureName;
    }
    float Value(int item) { return Button(Item(item))->value; }

    // A key pressed in a frame after the page has stood one, and let go in the next.
    void Key(const char* key)
    {
        Replay(std::string("2 ") + key + "\n3\n");
        Frame();
        Frame();
        Frame();
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Vo::PlayerData player;
    Vo::AllLevelData levels;
    Vo::VehicleList vehicles;
    Hx::ResourceManager_ resources;
};

// The page lists the sets on the left and the current set's first level with its number, its
// picture and no lock. "Next >" walks the levels, "< Previous" walks back and stops at the
// first one, "Next >" stops at the last; a locked level shows the lock, a picture the data tree
// lacks and a level without one show the picture of none.
TEST_F(SelectPages, LevelSelectBrowsesTheLevelsOfTheSet)
{
    menus.CreateLevelSelectMenu();
    const std::vector<std::string> texts = {"Arcade",
                                            "Select Test",
                                            "Alpha (1/7)",
                                            "< Previous",
                                            "Go",
                                            "Next >",
                                            "Vehicles",
                                            "Results",
                                            " Ghost Replays",
                                            "Back",
                                            "Level Sets",
                                            "Select Test",
                                            "Short Set",
                                            "Seven levels to browse"};
    EXPECT_EQ(TopTexts(menus), texts);
    EXPECT_EQ(Top().kind, MenuManager_::PageLevelSelect);
    EXPECT_EQ(FocusIndex(), 11) << "the current set's button";
    EXPECT_EQ(Picture("Selected Level Image"), "checker.png");
    EXPECT_FALSE(Shown("Level Locked Image"));
    EXPECT_EQ(Button(Item(8))->kind, MenuButton::KindToggle);
    EXPECT_EQ(Value(8), 1.0f) << "ghosts are on by default";

    const struct
    {
        int action;
        const char* title;
        const char* picture;
        bool locked;
    } steps[] = {
        {72, "Alpha (1/7)", "checker.png", false},
        {73, "Bravo (2/7)", "levelimage_none.tga", true},
        {73, "Charlie (3/7)", "levelimage_none.tga", true},
        {72, "Bravo (2/7)", "levelimage_none.tga", true},
        {73, "Charlie (3/7)", "levelimage_none.tga", true},
        {73, "Delta (4/7)", "levelimage_none.tga", false},
        {73, "Echo (5/7)", "levelimage_none.tga", false},
        {73, "Foxtrot (6/7)", "levelimage_none.tga", false},
        {73, "Golf (7/7)", "levelimage_none.tga", false},
        {73, "Golf (7/7)", "levelimage_none.tga", false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.title);
        menus.DoAction(step.action);
        Frame();
        EXPECT_EQ(TextOf("Selected Level Title"), step.title);
        EXPECT_EQ(Picture("Selected Level Image"), step.picture);
        EXPECT_EQ(Shown("Level Locked Image"), step.locked);
    }
    EXPECT_EQ(levels.GetCurrentLevel(), 6);

    // A level the save data lists is unlocked, whatever its record says.
    player.UnlockLevel("campaign_2.xml");
    menus.UpdateLevelSelectMenu(1);
    Frame();
    EXPECT_EQ(TextOf("Selected Level Title"), "Bravo (2/7)");
    EXPECT_FALSE(Shown("Level Locked Image"));
}

// "Go" on a locked level starts nothing: the page says what unlocks it (the level before it)
// where the set's words stand, until another level is shown.
TEST_F(SelectPages, GoOnALockedLevelSaysWhatUnlocksIt)
{
    menus.CreateLevelSelectMenu();
    menus.DoAction(73);
    Frame();
    ASSERT_TRUE(Shown("Level Locked Image"));
    menus.DoAction(74);
    Frame();
    EXPECT_EQ(menus.GetPages().size(), 1u) << "no ghost choice for a locked level";
    EXPECT_EQ(TextOf("Selected LevelSet Description"), "Locked: finish Alpha to unlock it.");
    menus.DoAction(73);
    Frame();
    EXPECT_EQ(TextOf("Selected LevelSet Description"), "Seven levels to browse");
}

// Keys move the focus along the page's links: from the set column right to "< Previous", down
// from the last set to "Back" and on to the first set. Choosing a set shows it and gives "Go"
// the focus; the ghost toggle flips "Ghosts Enabled".
TEST_F(SelectPages, LevelSelectNavigationAndTheSetButtons)
{
    menus.CreateLevelSelectMenu();
    Frame();
    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 12);
    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 9) << "Back";
    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 11) << "the first set";
    Key("key_RIGHT");
    EXPECT_EQ(FocusIndex(), 3) << "< Previous";
    Key("key_RIGHT");
    Key("key_RIGHT");
    EXPECT_EQ(FocusIndex(), 5) << "Next >";
    Key("key_RETURN");
    EXPECT_EQ(TextOf("Selected Level Title"), "Bravo (2/7)");
    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 8) << "Ghost Replays";
    Key("key_RETURN");
    EXPECT_EQ(Value(8), 0.0f);
    EXPECT_EQ(std::string(Hx::NamedVariables::GetInstance()->Find("Ghosts Enabled")->GetText().CStr()), "0");

    Top().focus = Top().items[12];
    menus.DoAction(69);
    Frame();
    EXPECT_EQ(TextOf("Selected Level Set Title"), "Short Set");
    EXPECT_EQ(TextOf("Selected Level Title"), "Hotel (1/1)");
    EXPECT_EQ(TextOf("Selected LevelSet Description"), "Only one");
    EXPECT_EQ(FocusIndex(), 4) << "Go";
    Key("key_BACK");
    EXPECT_TRUE(menus.IsPageStackEmpty());
}

// The description's place follows the window's shape; one that matches no known shape slides
// from the 16:9 place.
TEST_F(SelectPages, TheDescriptionFollowsTheWindowShape)
{
    const struct
    {
        float width, height;
        Hx::Vec2 offset;
    } windows[] = {
        {1920, 1080, {0.5425f, 0.15f}}, {1280, 1024, {0.285f, 0.21f}}, {1000, 700, {0.405f, 0.15f}}};
    for (const auto& window : windows)
    {
        SetWindow(window.width, window.height);
        menus.CreateLevelSelectMenu();
        const MenuButton* description = Button(Top().items.back().getNonConst());
        EXPECT_NEAR(description->offset.x, window.offset.x, 1e-5f) << window.width;
        EXPECT_NEAR(description->offset.y, window.offset.y, 1e-5f) << window.width;
        menus.ClearAllMenus();
        Frame();
    }
}

// The vehicle page lists the cars as toggles with the current one on; moving the focus shows
// each car, the locked van with its locked picture, text and lock. Choosing the van leaves the
// current car chosen; the column wraps through "Back".
TEST_F(SelectPages, VehiclePageShowsLockedCarsAndKeepsTheCurrentOne)
{
    menus.CreateLevelSelectMenu();
    menus.DoAction(81);
    Frame();
    const Vo::VehicleInfo& car = vehicles.vehicles[0];
    const Vo::VehicleInfo& van = vehicles.vehicles[1];
    EXPECT_EQ(TopTexts(menus),
              (std::vector<std::string>{"Options", " Vizaviroziv", " Zuviraz", " Vuvarizerare", "Back",
                                        "Vizaviroziv", "Vehicles", car.unlocked_description}));
    EXPECT_EQ(Top().kind, MenuManager_::PageVehicleSelect);
    EXPECT_EQ(FocusIndex(), 1);
    EXPECT_EQ(Picture("Selected Vehicle Image Name"), "vehicle_vizaviroziv.tga");
    EXPECT_FALSE(Shown("Vehicle Locked Image"));
    EXPECT_EQ(Value(1), 1.0f);
    EXPECT_EQ(Value(2), 0.0f);

    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 2);
    EXPECT_EQ(TextOf("Selected Vehicle Name"), "Zuviraz");
    EXPECT_EQ(Picture("Selected Vehicle Image Name"), "vehicle_zuviraz_locked.tga");
    EXPECT_EQ(TopTexts(menus).back(), van.locked_description);
    EXPECT_TRUE(Shown("Vehicle Locked Image"));
    EXPECT_FALSE(Shown("Level Locked Image"));

    Key("key_RETURN");
    Frame();
    EXPECT_EQ(vehicles.currentIndex, 0);
    EXPECT_EQ(Value(1), 1.0f);
    EXPECT_EQ(Value(2), 0.0f);

    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 3);
    EXPECT_EQ(TextOf("Selected Vehicle Name"), "Vuvarizerare");
    EXPECT_EQ(Picture("Selected Vehicle Image Name"), "vehicle_vuvarizerare_locked.tga");
    EXPECT_TRUE(Shown("Vehicle Locked Image"));
    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 4) << "Back";
    Key("key_DOWN");
    EXPECT_EQ(FocusIndex(), 1) << "round to the first car";
    EXPECT_EQ(TextOf("Selected Vehicle Name"), "Vizaviroziv");
    EXPECT_FALSE(Shown("Vehicle Locked Image"));

    // Unlocked, the van is chosen.
    player.UnlockVehicle("Zuviraz");
    Key("key_DOWN");
    Key("key_RETURN");
    EXPECT_EQ(vehicles.currentIndex, 1);
    EXPECT_EQ(Value(1), 0.0f);
    EXPECT_EQ(Value(2), 1.0f);
    EXPECT_EQ(Picture("Selected Vehicle Image Name"), "vehicle_zuviraz.tga");

    Key("key_BACK");
    EXPECT_EQ(Top().kind, MenuManager_::PageLevelSelect);
}

// A vehicle picture the data tree lacks shows the picture of none.
TEST_F(SelectPages, AMissingVehiclePictureShowsNone)
{
    vehicles.vehicles[0].unlocked_img_file = "no_such_car.tga";
    menus.CreateVehicleSelectMenu();
    EXPECT_EQ(Picture("Selected Vehicle Image Name"), "levelimage_none.tga");
}

} // namespace

namespace
{

// "Go" on the stunt set asks for the run's time; each choice's code sets the stunt time
// choice (2, 5, 10, 20 minutes: 0 to 3) and starts the stunt level. "Go" on another set goes on
// to the ghost selection as before.
TEST_F(SelectPages, GoOnTheStuntSetAsksForTheStuntTime)
{
    testing::internal::CaptureStdout();
    levels.LoadLevelSet(TARVIC_SOURCE_DIR "/content/LevelSets/stunts.xml");
    testing::internal::GetCapturedStdout();
    Hx::GameStateManager_ states;
    states.RegisterLevel(new EmptyLevel, "Vo::StuntLevel");
    menus.CreateLevelSelectMenu();
    menus.DoAction(74);
    EXPECT_EQ(Top().kind, MenuManager_::PageGhostSelect);
    menus.DoAction(11);

    const struct
    {
        const char* label;
        int code;
        int choice;
    } times[] = {{"2 Minutes", 36, 0}, {"5 Minutes", 37, 1}, {"10 Minutes", 38, 2}, {"20 Minutes", 39, 3}};
    for (const auto& time : times)
    {
        SCOPED_TRACE(time.label);
        ASSERT_TRUE(levels.SetCurrentLevelSet("Stunt Mode"));
        if (menus.IsPageStackEmpty())
            menus.CreateLevelSelectMenu();
        menus.DoAction(74);
        ASSERT_EQ(Top().kind, MenuManager_::PageStuntTime);
        ASSERT_EQ(Top().items.size(), 6u) << "the question, four times and Back";
        EXPECT_EQ(static_cast<Text*>(Item(0)->GetComponent(Text::ComponentId))->text, "Stunt Time");
        EXPECT_EQ(FocusIndex(), 2) << "5 Minutes, the usual time";
        const int item = 1 + time.choice;
        EXPECT_EQ(static_cast<Text*>(Item(item)->GetComponent(Text::ComponentId))->text, time.label);
        EXPECT_EQ(Button(Item(item))->action, time.code);
        Top().focus = Top().items[static_cast<size_t>(item)];
        Key("key_RETURN");
        EXPECT_EQ(player.GetStuntDurationChoice(), time.choice);
        EXPECT_TRUE(menus.IsPageStackEmpty());
        ASSERT_NE(states.GetNextLevel(), nullptr);
        EXPECT_EQ(states.GetNextLevel()->GetName(), "StuntLevel");
        EXPECT_EQ(levels.GetCurrentLevelSet()->name, "Stunt Mode");
    }
}

} // namespace
