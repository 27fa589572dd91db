#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "tests/display/MenuScreens.h"
#include "tests/frontend/UserHome.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The results page of a finished race drawn by the real renderer: a full table of ten runs
// and the player's as an eleventh row.
class ResultsScreenshots : public MenuScreens
{
protected:
    void SetUp() override
    {
        // The home's folder became the working one; the game runs in its data tree.
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        MenuScreens::SetUp();
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/results_test.xml");
        ASSERT_TRUE(levels.SetCurrentLevelSet("Results Test"));
        ASSERT_TRUE(levels.SetCurrentLevelNumber(0));
        ASSERT_NE(levels.SetCurrentLevelData(), nullptr);
        const std::string level = levels.GetCurrentLevelFile();
        Vo::ScoreSet* local = scores.GetScoreSet(level, Vo::ScoreCategory_Local, true);
        ASSERT_NE(local, nullptr);
        local->style = levels.GetCurrentLevelData()->scoreStyle;
        local->records.clear();
        for (int i = 0; i < 10; ++i)
        {
            Vo::ScoreRecord record;
            record.initials = std::string(3, static_cast<char>('A' + i));
            record.time = 61.0f + 7.25f * static_cast<float>(i);
            record.score = 1000 * (10 - i);
            record.biggest_trick = 250 * (10 - i);
            local->records.push_back(record);
        }
        scores.SetCurrentResult(10, 188.5f);
    }

    UserHome home;
    Vo::PlayerData player;
    Vo::AllLevelData levels;
    Vo::LocalScores scores;
};

// Every item and every text of the table lies inside the window at 16:9 and 4:3, the table's
// columns do not run into one another, and no text is drawn over a button.
TEST_F(ResultsScreenshots, ItemsAndRowsStayInsideTheWindow)
{
    for (const Shape& size : Shapes)
    {
        SCOPED_TRACE(size.tag);
        UseWindowSize(size.width, size.height);
        menus->CreateResultsMenu(Vo::ScoreCategory_Local, 10, false);
        KeepPicture("results", size);

        const float w = static_cast<float>(size.width);
        const float h = static_cast<float>(size.height);
        const MenuPage& page = *menus->GetTopPage();
        struct Box
        {
            float left, right, bottom, top;
            std::string text;
        };
        std::vector<Box> buttons;
        for (const Hx::GameObjectHandle& handle : page.items)
        {
            Hx::Transform& transform = handle.getNonConst()->GetTransform();
            const Hx::Vec3 at = transform.GetPos();
            const Text* text = static_cast<Text*>(handle.getNonConst()->GetComponent(Text::ComponentId));
            const Box box{at.x - transform.GetScaleX(), at.x + transform.GetScaleX(),
                          at.y - transform.GetScaleY(), at.y + transform.GetScaleY(), text->text};
            SCOPED_TRACE(box.text);
            if (!handle.getNonConst()->GetComponent(RenderMesh::ComponentId))
            {
                // A text without a plate: the text itself stays inside.
                const float half = 0.5f * text->width * text->scale.x;
                EXPECT_GE(at.x - half, 0.0f);
                EXPECT_LE(at.x + half, w);
                EXPECT_GT(at.y, 0.0f);
                EXPECT_LT(at.y, h);
                continue;
            }
            EXPECT_GE(box.left, 0.0f);
            EXPECT_LE(box.right, w);
            EXPECT_GE(box.bottom, 0.0f);
            EXPECT_LE(box.top, h);
            EXPECT_LE(text->width * text->scale.x, box.right - box.left + 1.0f) << "wider than its plate";
            buttons.push_back(box);
        }
        ASSERT_EQ(page.extras.size(), menus->scoreRowsKept + 11 * 4);
        for (size_t i = 1; i < page.extras.size(); ++i)
        {
            Hx::GameObject* object = page.extras[i].getNonConst();
            const Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId));
            const Hx::Vec3 at = object->GetTransform().GetPos();
            const Box box{at.x, at.x + text->width * text->scale.x, at.y - text->GetHeight(), at.y,
                          text->text};
            SCOPED_TRACE(box.text);
            EXPECT_GE(box.left, 0.0f);
            EXPECT_LE(box.right, w);
            EXPECT_GE(box.bottom, 0.0f);
            EXPECT_LE(box.top, h);
            for (const Box& button : buttons)
                EXPECT_TRUE(box.right <= button.left || box.left >= button.right ||
                            box.top <= button.bottom || box.bottom >= button.top)
                    << "over " << button.text;
        }
        // Columns of one row: place and initials, time, score, best trick, left to right.
        for (size_t i = menus->scoreRowsKept; i + 3 < page.extras.size(); i += 4)
            for (size_t j = i; j < i + 3; ++j)
            {
                Hx::GameObject* left = page.extras[j].getNonConst();
                Hx::GameObject* right = page.extras[j + 1].getNonConst();
                const Text* leftText = static_cast<Text*>(left->GetComponent(Text::ComponentId));
                EXPECT_LT(left->GetTransform().GetPos().x + leftText->width * leftText->scale.x,
                          right->GetTransform().GetPos().x)
                    << leftText->text;
            }
        menus->ClearAllMenus();
        factory.VUpdate(0.0f);
    }
}

// Pages opened over others draw alone, with an achievement banner up: the high scores over the
// pause page, and the results view and the ghost choice over the level select opened from the
// main menu. Nothing of the pages below shows through, no text leaves the window or runs into
// a picture or into another page's text, and the banner, moved by each page's offset, keeps
// clear of the "Results" heading and the level's titles.
TEST_F(ResultsScreenshots, StackedPagesDrawAlone)
{
    player.UnlockLevel(levels.GetCurrentLevelFile());
    const struct
    {
        const char* picture;
        std::function<void()> open;
        int kind;
        size_t pages;
    } cases[] = {
        {"high_scores_over_pause",
         [&]
         {
             menus->CreatePauseMenu(true);
             menus->DoAction(50);
         },
         MenuManager_::PageResults, 2},
        {"results_over_level_select",
         [&]
         {
             menus->CreateMainMenu();
             menus->DoAction(68);
             menus->DoAction(50);
         },
         MenuManager_::PageResults, 3},
        {"ghost_choice_over_level_select",
         [&]
         {
             menus->CreateMainMenu();
             menus->DoAction(68);
             menus->DoAction(74);
         },
         MenuManager_::PageGhostSelect, 3},
    };
    for (const Shape& size : Shapes)
        for (const auto& stacked : cases)
        {
            SCOPED_TRACE(std::string(size.tag) + " " + stacked.picture);
            UseWindowSize(size.width, size.height);
            stacked.open();
            ASSERT_EQ(menus->GetPages().size(), stacked.pages);
            ASSERT_EQ(menus->GetTopPage()->kind, stacked.kind);
            Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get();
            ASSERT_NE(banner, nullptr);
            banner->Enqueue({Vo::AchievementDisplayComponent::AchievementKind, "Terrible, Terrible Damage"});
            KeepPicture(stacked.picture, size);
            ASSERT_TRUE(banner->showing);
            ExpectNothingOverlaps();
            menus->ClearAllMenus();
            if (Hx::GameObject* shown = factory.GetGameObject(Vo::AchievementDisplayComponent::ObjectName))
                factory.DestroyGameObject(shown);
            factory.VUpdate(0.0f);
        }
}

} // namespace
