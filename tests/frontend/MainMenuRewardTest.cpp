/*
 * Checks what building the main menu does to a save with a chosen set of earned achievements. The
 * fixture brings up the base world, the listed achievements and the menu blueprints; each table
 * case then gets its own player and tracking object, so earned flags do not leak between cases.
 * OpenMainMenu returns how many banners one build queued, and that number is checked together with
 * the vehicle's unlocked state.
 */
#include "tests/frontend/FeedbackWorld.h"

#include "frontend/MenuManager_.h"
#include "gamecore/AchievementTitles.h"

#include <string>
#include <vector>

namespace
{

// The 31 achievements the achievements page lists: those with a description.
const std::vector<int> Listed = {0,  1,  2,  3,  4,  7,  8,  9,  10, 13, 14, 15, 19, 20, 23, 24,
                                 25, 28, 29, 30, 31, 35, 37, 40, 41, 43, 44, 45, 46, 47, 48};

// The list is taken by value, so adding an entry leaves the shared Listed untouched.
std::vector<int> With(std::vector<int> earned, int more)
{
    earned.push_back(more);
    return earned;
}

class MainMenuReward : public FeedbackWorld
{
protected:
    void SetUp() override
    {
        FeedbackWorld::SetUp();
        InitListedAchievements();
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/menus.xml");
        menus.VInitialize();
    }
    void TearDown() override
    {
        menus.ClearAllMenus();
        FeedbackWorld::TearDown();
    }

    // The main menu built on a save with these achievements earned; the vehicle banners queued.
    size_t OpenMainMenu()
    {
        // Old pages go first, so a second call builds the menu anew instead of stacking another
        // one.
        menus.ClearAllMenus();
        Vo::AchievementDisplayComponent* display = Vo::AchievementDisplayComponent::Get();
        // The display may not exist until the menu is built, so null counts as zero and the
        // pointer is fetched again afterwards. Subtracting the earlier count hides banners left
        // over from previous cases.
        const size_t before = display ? display->CountQueued() : 0;
        menus.CreateMainMenu();
        display = Vo::AchievementDisplayComponent::Get();
        return (display ? display->CountQueued() : 0) - before;
    }

    MenuManager_ menus;
};

// The main menu counts the earned flags of all 49 achievements against the 31 listed ones and
// grants the gold car when they match, once.
TEST_F(MainMenuReward, EveryListedAchievementEarnsTheGoldCarOnce)
{
    // The rule compares totals, not which achievements are earned: 30 listed plus unlisted number
    // 5 makes 31 and grants the car, while 31 listed plus number 5 makes 32 and does not.
    const struct
    {
        const char* what;
        std::vector<int> earned;
        bool unlockedBefore;
        bool granted;
    } cases[] = {
        {"all listed", Listed, false, true},
        {"one short", std::vector<int>(Listed.begin() + 1, Listed.end()), false, false},
        {"one short, one unlisted", With(std::vector<int>(Listed.begin() + 1, Listed.end()), 5), false, true},
        {"all listed and one unlisted", With(Listed, 5), false, false},
        {"all listed, already unlocked", Listed, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Tracking is destroyed before the player is replaced and built again after it, so it
        // never spans two players.
        tracking.reset();
        player.emplace();
        tracking.emplace();
        for (int index : c.earned)
            player->MarkAchievement(index, true);
        if (c.unlockedBefore)
            player->UnlockVehicle("Vuvarizerare");

        EXPECT_EQ(OpenMainMenu(), c.granted ? 1u : 0u);
        EXPECT_EQ(player->IsVehicleUnlocked("Vuvarizerare"), c.granted || c.unlockedBefore);
        EXPECT_TRUE(tracking->GetPendingVehicleUnlocks().empty());
        EXPECT_EQ(OpenMainMenu(), 0u) << "a second visit";
    }
}

} // namespace
