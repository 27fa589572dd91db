/*
 * Builds the main menu and the pause menu, each a single column of buttons hung below a first one
 * and closed into a ring. Both set `inMainMenu`, which the options and results pages read later to
 * decide on their backdrop and score handling. Focus is set from `defaultIndex` once the items
 * exist, and the achievement banner's offset is pushed after that.
 */
#include "frontend/MenuManager_.h"

#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/menus/MenuTexts.h"
#include "gamecore/AchievementTitles.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/objects/GameObject.h"

#include <utility>
#include <vector>

namespace
{

constexpr float Gap = 0.007f;

// The window follows the manager's mouse mode while a main page is built.
void ApplyCursor(bool shown)
{
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(shown);
}

// Buttons below `first`, each under the one before, closed into a ring; the last one.
Hx::GameObject* AddColumn(MenuManager_& menus, Hx::GameObject* first,
                          const std::vector<std::pair<Hx::LocalizedString*, int>>& buttons)
{
    // A button that cannot be made is left out and the next one hangs on the last that was, so the
    // column closes up without a hole.
    Hx::GameObject* last = first;
    for (const auto& [text, action] : buttons)
        if (Hx::GameObject* next = menus.AddBelow(last, text->GetStdString(), "menu_button", action, Gap))
            last = next;
    // Down from the last button reaches the first, and Up from the first reaches the last.
    MenuManager_::LinkVertical(last, first);
    return last;
}

// A save that holds every listed achievement earns the reward car, even one whose last award
// came before the reward existed or went by without the tracker.
void GrantRewardVehicle()
{
    const Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    Vo::PlayerFeedbackTracking* tracking = Vo::PlayerFeedbackTracking::GetInstance();
    if (player && tracking && player->AreAllAchievementsDone(GetListedAchievementCount()))
        tracking->UnlockTopVehicle();
}

void FocusDefault(MenuPage& page)
{
    // An index outside the list leaves the focus as it was, which covers a page whose items could
    // not be made.
    if (page.defaultIndex >= 0 && page.defaultIndex < static_cast<int>(page.items.size()))
        page.focus = page.items[page.defaultIndex];
}

} // namespace

void MenuManager_::CreateMainMenu()
{
    ApplyCursor(mouseMode);
    MenuPage& page = PushPage();
    page.kind = PageMainMenu;
    page.alpha = 1.0f;
    // Story is created first and so is item 0; the notices are added after the column and do not
    // shift it.
    page.defaultIndex = 0;
    inMainMenu = true;

    Hx::GameObject* story =
        CreateMenuObject("menu_button", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.3055f, 0.0845f),
                         MenuTexts::StoryButton.GetStdString(), 1, 1, 0);
    // The whole column hangs on this button, so without it there is nothing to build.
    if (!story)
        return;
    AddColumn(*this, story,
              {{&MenuTexts::ArcadeButton, 68},
               {&MenuTexts::AchievementsButton, 75},
               {&MenuTexts::ControlsButton, 2},
               {&MenuTexts::OptionsButton, 3},
               {&MenuTexts::CreditsButton, 4},
               {&MenuTexts::QuitGameButton, 5}});
    FocusDefault(*GetTopPage());
    // DestroyPage does not pop this offset for the main menu, unlike for the pause page.
    PushPopupOffset(0.25f);
    AddSiteNotice(story);
    OfferUpdateNotice();
    GrantRewardVehicle();
}

void MenuManager_::CreatePauseMenu(bool offerHighScores)
{
    ApplyCursor(mouseMode);
    MenuPage& page = PushPage();
    page.kind = PagePause;
    page.alpha = 1.0f;
    // The "Paused" title is item 0, which makes Resume item 1.
    page.defaultIndex = 1;
    inMainMenu = false;

    MakeLabel(CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.12f),
                               MenuTexts::PausedText.GetStdString(), 0, 0, 2));
    Hx::GameObject* resume =
        CreateMenuObject("menu_button", Hx::Vec2(0.1875f, 0.0375f), Hx::Vec2(0.0f, 0.25f),
                         MenuTexts::ResumeButton.GetStdString(), 12, 0, 0);
    std::vector<std::pair<Hx::LocalizedString*, int>> column = {{&MenuTexts::RestartButton, 30},
                                                                {&MenuTexts::AchievementsButton, 75}};
    // High Scores goes into the list before the column is built, so it falls between Achievements
    // and Controls and the links run through it.
    if (offerHighScores)
        column.emplace_back(&MenuTexts::HighScoresButton, 50);
    column.insert(column.end(), {{&MenuTexts::ControlsButton, 2},
                                 {&MenuTexts::OptionsButton, 3},
                                 {&MenuTexts::MainMenuButton, 80},
                                 {&MenuTexts::QuitGameButton, 5}});
    if (resume)
        AddColumn(*this, resume, column);
    MenuPage& top = *GetTopPage();
    // The backdrop goes into `extras`, so it does not disturb the item index used next.
    AddBlackBackground(top);
    FocusDefault(top);
    PushPopupOffset(0.25f);
}
