#include "frontend/MainMenuLevel.h"
#include "frontend/AchievementDisplayComponent.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/VehicleList.h"
#include "gamecore/LevelUnlockedEvent.h"
#include "gamecore/VehicleUnlockedEvent.h"
#include "graphics/components/Text.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "tests/levels/RaceFixture.h"

namespace
{

class MainMenuLevelTest : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        vehicles.Load();
        ASSERT_GE(vehicles.FindVehicle("Zuviraz"), 0);
    }

    void Enter(const char* vehicle)
    {
        vehicles.SetCurrentVehicle(vehicles.FindVehicle(vehicle));
        states->ChangeLevelTo("MainMenuLevel");
        ASSERT_TRUE(
            RunUntil([this] { return states->GetState() == Hx::GameStateManager_::StateRunning; }, 10));
        Run(2);
    }

    Vo::MainMenuLevel* Menu() const { return dynamic_cast<Vo::MainMenuLevel*>(states->GetCurrentLevel()); }
    Hx::GameObject* Named(const char* name) const { return G::Factory->GetGameObject(name); }

    Vo::VehicleList vehicles;
};

// The van at the start has only its own camera; any other car then swaps in the standard
// camera and new car models under the same names, and the van again drops the standard
// camera but leaves the cars.
TEST_F(MainMenuLevelTest, TheShownVehicleChoosesTheCameraAndCarModels)
{
    Enter("Zuviraz");
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(Menu()->GetShownVehicle(), "Zuviraz");
    EXPECT_NE(Named("menu_cam_van"), nullptr);
    EXPECT_EQ(Named("menu_cam"), nullptr);
    Hx::GameObject* ground = Named("cardummy");
    ASSERT_NE(ground, nullptr);
    const Hx::GameObjectHandle firstCar = ground->GetHandle();

    vehicles.SetCurrentVehicle(vehicles.FindVehicle("Vizaviroziv"));
    Run(2);
    EXPECT_EQ(Menu()->GetShownVehicle(), "Vizaviroziv");
    EXPECT_NE(Named("menu_cam"), nullptr);
    EXPECT_EQ(Named("menu_cam_van"), nullptr);
    ASSERT_NE(Named("cardummy"), nullptr);
    EXPECT_NE(Named("cardummy")->GetHandle(), firstCar) << "the ground car is a new model";
    EXPECT_NE(Named("cardummyfly"), nullptr);

    const Hx::GameObjectHandle secondCar = Named("cardummy")->GetHandle();
    vehicles.SetCurrentVehicle(vehicles.FindVehicle("Zuviraz"));
    Run(2);
    EXPECT_NE(Named("menu_cam_van"), nullptr);
    EXPECT_EQ(Named("menu_cam"), nullptr);
    ASSERT_NE(Named("cardummy"), nullptr);
    EXPECT_EQ(Named("cardummy")->GetHandle(), secondCar);
}

// The main menu opens in the first frame, the scene fades in over a second, and the title
// follows once the scene is past a tenth; a page other than the main menu on top fades the
// title out within a quarter of a second.
TEST_F(MainMenuLevelTest, TheMenuOpensAtOnceAndTheTitleFadesWithThePages)
{
    Enter("Vizaviroziv");
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(Menu()->IsMenuCreated());
    ASSERT_NE(menus.GetTopPage(), nullptr);
    EXPECT_EQ(menus.GetTopPage()->kind, MenuManager_::PageMainMenu);
    Run(70);
    EXPECT_EQ(Menu()->GetSceneFade(), 2.5f);
    EXPECT_EQ(Menu()->GetTitleOpacity(), 1.0f);
    menus.CreatePauseMenu();
    Run(15);
    EXPECT_NEAR(Menu()->GetTitleOpacity(), 0.0f, 1e-6f);
}

// Unlocks earned in a race wait for the main menu, which pops them up on entry: the level's
// banner first, the vehicle's after it.
TEST_F(MainMenuLevelTest, PendingUnlocksPopUpOnEntry)
{
    Vo::PlayerFeedbackTracking tracking;
    Vo::LevelUnlockedEvent level("Canal Loops", "campaign_2.xml");
    Vo::VehicleUnlockedEvent vehicle("Zuviraz");
    tracking.OnLevelUnlocked(&level);
    tracking.OnVehicleUnlocked(&vehicle);
    ASSERT_EQ(tracking.GetPendingLevelUnlocks().size(), 1u);
    ASSERT_EQ(tracking.GetPendingVehicleUnlocks().size(), 1u);
    Enter("Vizaviroziv");
    EXPECT_TRUE(tracking.GetPendingLevelUnlocks().empty());
    EXPECT_TRUE(tracking.GetPendingVehicleUnlocks().empty());
    Vo::AchievementDisplayComponent* display = Vo::AchievementDisplayComponent::Get();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->showing);
    Hx::GameObject* banner = G::Factory->GetGameObject("achievement_display");
    ASSERT_NE(banner, nullptr);
    const auto* text = static_cast<const Text*>(banner->GetComponent(Text::ComponentId));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find("Canal Loops"), std::string::npos) << text->text;
    EXPECT_GE(display->CountQueued(), 1u) << "the vehicle's banner waits its turn";
}

} // namespace
