#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "gamecore/AchievementTitles.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "tests/display/MenuScreens.h"
#include "tests/frontend/EmptyLevel.h"

#include <string>

namespace
{

// The achievements page, its reset question and the stunt time question, drawn at both shapes
// with an achievement banner up: every text inside the window, none over another page's or the
// banner, and the detail texts right of the list.
class AchievementsScreenshots : public MenuScreens
{
protected:
    void SetUp() override
    {
        MenuScreens::SetUp();
        InitListedAchievements();
        player.MarkAchievement(0, true);
        player.MarkAchievement(8, true);
    }

    void RaiseBanner()
    {
        Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get();
        ASSERT_NE(banner, nullptr);
        banner->Enqueue({Vo::AchievementDisplayComponent::AchievementKind, "Impermanence"});
    }

    void Clear()
    {
        menus->ClearAllMenus();
        if (Hx::GameObject* shown = factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName))
            factory.DestroyGameObject(shown);
        factory.VUpdate(0.0f);
    }

    Vo::PlayerData player;
    Vo::PlayerFeedbackTracking tracking;
};

TEST_F(AchievementsScreenshots, ThePageAndItsQuestionWithABanner)
{
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        menus->CreateAchievementsMenu();
        RaiseBanner();
        KeepPicture("achievements_banner", size);
        ExpectNothingOverlaps();
        const MenuPage& page = *menus->GetTopPage();
        float listRight = 0.0f;
        for (size_t item = 4; item <= 12; ++item)
        {
            Hx::Transform& button = page.items[item].getNonConst()->GetTransform();
            listRight = std::max(listRight, button.GetPos().x + button.GetScaleX());
        }
        for (const char* name : {"Selected Achievement Description", "Selected Achievement Progress"})
        {
            Box box;
            ASSERT_TRUE(TextBox(
                *static_cast<Text*>(factory.GetGameObject(name)->GetComponent(Text::ComponentId)), box))
                << name;
            EXPECT_GT(box.left, listRight) << name;
        }

        menus->DoAction(76);
        KeepPicture("achievements_reset_question", size);
        ExpectNothingOverlaps();
        Clear();
    }
}

TEST_F(AchievementsScreenshots, TheStuntTimeQuestionWithABanner)
{
    // The times are offered as in the game, where the stunt level is registered.
    Hx::GameStateManager_ states;
    states.RegisterLevel(new EmptyLevel, "Vo::StuntLevel");
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        menus->CreateStuntTimeMenu();
        RaiseBanner();
        KeepPicture("stunt_time_banner", size);
        ExpectNothingOverlaps();
        Clear();
    }
}

} // namespace
