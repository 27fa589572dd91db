#pragma once
#include "frontend/menus/MenuPage.h"
#include "gamecore/IGameMenus.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"

#include <cstdint>
#include <string>
#include <vector>

class MenuButton;

namespace Hx
{
class GameObject;
}

namespace Vo
{
struct ScoreRecord;
}

// Shows menus over the running level: a stack of pages of menu items, one focused item on the
// top page moved by keys, pads and the mouse, pages fading in and out, and the activation of
// an item turned into an action code. Also the little state menus and levels share. One
// instance, published while it lives.
class MenuManager_ : public Hx::ISystem, public Vo::IGameMenus
{
public:
    enum PageKind : int
    {
        PageMainMenu = 0,
        PagePause = 1,
        PageResults = 11,
        PageNameEntry = 12,
        PageControllerPicture = 14,
        PagePlayTutorial = 4,
        PageRestartConfirm = 7,
        PageQuitGameConfirm = 8,
        PageQuit = 9,
        PageQuitToCredits = 10,
        PageLevelSelect = 13,
        PageQuitToMainMenu = 17,
        PageVehicleSelect = 18,
        PageAchievements = 15,
        PageResetAchievements = 16,
        PageFriendGroupEntry = 21,
        PageGhostSelect = 22,
        // Not one of the game's own kinds: the stunt time choice has no per-frame work.
        PageStuntTime = 25,
        PageControls = 2,
        PageOptions = 3,
        PageUpdate = 19,
        PageUpload = 20,
        PageGhostDownload = 23,
        PageScoreDownload = 24,
    };

    // Directions of the frame: the neighbour indices of MenuButton.
    static constexpr int NoDirection = -1;
    static constexpr int LastActionCode = 103;
    // The sound of a choice the menus refuse.
    static constexpr uint32_t RefusalSound = 0x7104EC82;

    MenuManager_();
    ~MenuManager_() override;
    MenuManager_(const MenuManager_&) = delete;
    MenuManager_& operator=(const MenuManager_&) = delete;

    static MenuManager_* GetInstance() { return instance; }

    const char* VName() override { return "MenuManager"; }
    void VInitialize() override;
    void VUpdate(float dt) override;

    void BindMenuInputs();
    void SetMouseMode(bool on);
    // The input system's pointer in client pixels, y down: the mouse's, or a replay's.
    Hx::Vec2 CursorPosition() const;

    // Links between items; objects without a MenuButton are left alone.
    static void LinkHorizontal(Hx::GameObject* left, Hx::GameObject* right);
    static void LinkVertical(Hx::GameObject* upper, Hx::GameObject* lower);
    static void ClearNeighbour(Hx::GameObject* object, int direction);
    static void SetButtonScale(Hx::GameObject* object, const Hx::Vec2& scale);
    static void ShrinkButton(Hx::GameObject* object);
    static void MakeLabel(Hx::GameObject* object);
    static void MakeToggle(Hx::GameObject* object, bool on);
    void SetTopPageColor(const Hx::Vec4& rgba);
    static void PulseText(const Hx::GameObjectHandle& handle);

    // The steps of a frame.
    void UpdateIdle(float dt);
    void ReadMenuDirection(float dt);
    void UpdatePage();
    // The top page's own work of the frame, by its kind.
    void RunPageBehaviour(MenuPage& top);
    void FadeInTopPage(float dt);
    void FadeOutLowerPages(float dt);
    void Activate();

    // Runs one action code (0 to 103); a code outside the action table does nothing.
    void DoAction(int code);
    // Whether an item of that code does something: the code is in the action table and the level
    // it starts, if any, is registered. The items of other codes are shown disabled.
    static bool IsActionAvailable(int code);

    // The page stack; popping an empty stack does nothing. A page under another draws only its
    // backdrop until it is on top again.
    MenuPage& PushPage();
    MenuPage* GetTopPage() { return pages.empty() ? nullptr : &pages.back(); }
    void PopPage();
    bool IsPageStackEmpty() const override { return pages.empty(); }
    const std::vector<MenuPage>& GetPages() const { return pages; }

    // Page building: every object made is an item of the top page.
    Hx::GameObject* CreateMenuObject(const char* blueprint, const Hx::Vec2& scale, const Hx::Vec2& offset,
                                     const std::string& text, int action, int snapX, int snapY);
    Hx::GameObject* AddBelow(Hx::GameObject* reference, const std::string& text, const char* blueprint,
                             int action, float gap);
    Hx::GameObject* AddAbove(Hx::GameObject* reference, const std::string& text, int action);
    Hx::GameObject* AddRightOf(Hx::GameObject* reference, const std::string& text, const char* blueprint,
                               int action, float gap);
    Hx::GameObject* AddLeftOf(Hx::GameObject* reference, const std::string& text, int action, float gap);
    Hx::GameObject* AddPageTitle(const std::string& text);
    void AddBlackBackground(MenuPage& page);
    // Destroys the page's objects; the pages that moved the achievement banner let it back.
    void DestroyPage(MenuPage& page);
    // Moves the achievement banner by that fraction of the window's width while the page
    // being built is open, out of the way of its headings.
    static void PushPopupOffset(float widthFraction);
    void ClearAllMenus() override;

    // The pages.
    void CreateMainMenu();
    // "High Scores" is offered only where the race level keeps scores and is not the credits.
    void CreatePauseMenu(bool offerHighScores = false) override;
    void CreateControllerPictureMenu();
    // The display, sound and control settings, each the save data's; volumes act as they move.
    void CreateOptionsMenu();
    // The pictures of the pad and keyboard bindings with the three control toggles.
    void CreateControlsMenu();
    void UpdateControlsPage(MenuPage& page);
    void PulseControllerPicture(MenuPage& page);
    // At a race finish (fromMenu false) the page shows the player's run at that rank and leads
    // on; from a menu it is a view of the tables with "Back".
    void CreateResultsMenu(int category, int rank, bool fromMenu) override;
    void CreateNameEntryMenu() override;
    // Rebuilds the results page's rows from the current level's table of that category; a
    // level without such a table leaves the rows as they are.
    void ShowScoreCategory(int category, bool fromMainMenu);
    void UpdateScoreCategoryButtons();
    // The per-frame behaviour of the results and name-entry pages.
    void UpdateResultsPage();
    void UpdateNameEntry();

    // The level select page and the vehicle page opened from it.
    void CreateLevelSelectMenu();
    // Selects the set by name and shows its texts and its current level.
    void UpdateLevelSelectMenu(const std::string& levelSetName);
    // Selects the level of the current set and shows its title, picture and lock.
    void UpdateLevelSelectMenu(int levelNumber);
    void CreateVehicleSelectMenu();
    // Shows the focused vehicle; a locked one is shown but never stays chosen.
    void UpdateVehicleSelectMenu();

    // The achievements page: a list of nine that scrolls through the listed achievements, the
    // details of the focused one, and the question that resets them all.
    void CreateAchievementsMenu();
    // Shows the focused achievement and scrolls the list towards the focus: at once for keys
    // and pads, after a dwell on the outer buttons for the mouse.
    void UpdateAchievementDetails();
    // Colours the list of the achievements page, wherever it is on the stack, by the earned flags.
    void ColourAchievementList();
    // Moves the list by one place; `firstIndex` is the achievement its first button shows.
    void ScrollAchievementList(int direction, int firstIndex);
    void CreateResetAchievementsMenu();
    // The friend group's name, typed on a page of its own.
    void CreateFriendGroupMenu();
    void UpdateFriendGroupEntry();

    // The questions that guard the steps leaving a menu for good.
    void CreatePlayTutorialMenu();
    void CreateQuitMenu();
    void CreateRestartConfirmMenu();
    void CreateQuitToCreditsMenu();
    void CreateQuitToMainMenu();
    void CreateQuitGameConfirmMenu();
    // "Go" on the stunt set asks for the run's length first.
    void CreateStuntTimeMenu();
    // Whose ghosts to race before the level starts, restarts or continues; the reason is kept
    // in "SelectingGhostsDuringRestart" for FinishGhostSelection.
    void CreateGhostSelectMenu(bool restarting, bool continuing, const std::string& levelFile);
    void SelectGhostCategory(int category);
    void FinishGhostSelection();
    // The pages of the web site's transfers and the update notice. The transfer pages stay
    // locked until their transfer ends or their own button cancels it.
    void CreateScoreDownloadMenu();
    void CreateUploadMenu();
    void CreateGhostDownloadMenu();
    void UpdateUploadStatus();
    void UpdateDownloadStatus();
    void UpdateScoreDownload();
    // With askAgain, or before any answer, asks the site first (blocking within its time-outs).
    void CreateUpdateMenu(bool askAgain);
    // The message of the day and its links in the main menu's corner; `focused` leads to them.
    void AddSiteNotice(Hx::GameObject* focused);
    // Opens the update page once per run when the launch check found a newer version.
    void OfferUpdateNotice();
    // Starts the download of the current level's Online table and opens its page.
    void StartOnlineScoreDownload();
    // The results page's part of the online round: a finished upload fetches the table, an
    // arrived table is shown. True when it did either this frame.
    bool UpdateOnlineResults();
    // A closing transfer page hands its success to the results page.
    void NoteTransferPageGone(const MenuPage& page);
    // Actions 66, 67, 86, 88, 90, 92, 93, 96, 97 and 99 to 101.
    void DoOnlineAction(int code);

    // The three ways out of the menus into a race.
    void RestartLevel();
    void ContinueToNextLevel();
    void StartSelectedLevel();

    Hx::ComponentList activeButtons;
    bool mouseMode = false;
    // Whether the last key or button that went down was the pad's, and which of the two the
    // results page's category buttons name.
    bool padUsedLast = false;
    bool categoryButtonsForPad = false;
    int lastHeldDirection = NoDirection;
    int direction = NoDirection;
    float holdTime = 0.0f;
    float repeatTime = 0.0f;
    bool lastToggleState = false;
    float pendingSliderValue = 0.0f;
    int pendingAction = 0;
    bool pendingFlag = false;
    bool inMainMenu = false;
    void SetPauseBlocked(bool blocked) override { pauseBlocked = blocked; }
    bool IsPauseBlocked() const override { return pauseBlocked; }
    // While set the race level does not open the pause menu.
    bool pauseBlocked = false;
    float idleLimit = 15.0f;
    float idleTime = 0.0f;
    bool idlePictureShown = false;

    // The results page: the four texts of the player's row, the extras before the first score
    // row, the player's row (-1 for none) and where the first row stands (pixels, y up).
    Hx::GameObjectHandle pulsingTexts[4];
    size_t scoreRowsKept = 0;
    int playerRankShown = -1;
    float firstRowY = 0.0f;
    // Set when an upload succeeded and when the Online table arrived; the results page reads
    // them and shows that table once.
    bool uploadSucceeded = false;
    bool scoreTableReceived = false;
    bool onlineTableShown = false;
    // The level select's level whose "Go" was refused: its words stand where the set's do until
    // another level or set is shown; -1 for none.
    int refusedLevel = -1;

    // The achievement list's mouse dwell.
    float achievementScrollDelay = 0.2f;
    float achievementScrollTimer = 0.0f;
    // The menus' step of the frame being run, which goes on while the game is paused.
    float frameTime = 0.0f;

private:
    friend struct MenuActionTable;

    // The focused item's button, or null when the focus is gone or has none.
    static MenuButton* FocusedButton(MenuPage& page);
    // Destroys the top page's objects and removes it.
    void ClosePage();
    // Hides what a page draws, but its backdrop, while another page lies over it; shows it
    // again when it is on top.
    static void Cover(MenuPage& page);
    static void Uncover(MenuPage& page);
    void LeaveToMainMenu();
    // Clears the menus and hides the cursor, for a level to start.
    void Leave();
    // Leaves for the level the action code starts; a level that is not registered is logged
    // and the menus stay. True when the level was requested.
    bool LeaveForLevel(int code);
    // Keeps the level select page's texts in step with the focus and the catalogue.
    void UpdateLevelSelectPage(MenuPage& page);
    // Selects the set the focused item names, when it is a set's button.
    void ShowFocusedLevelSet(Hx::GameObject* focused);
    // Action 74: "Go" on the level select page.
    void StartArcadeLevel();
    // Action 98: the focused vehicle toggle.
    void SelectVehicle(MenuPage* top);
    // The heading, progress text, one button and version label of a transfer page.
    Hx::GameObject* CreateTransferPage(int kind, const std::string& heading, const std::string& button,
                                       int action);
    void AddVersionLabel();
    // The item gets the focus and becomes the page's default.
    void FocusOn(Hx::GameObject* object);
    // The four texts of one score row at height y, which moves below the row.
    void AddScoreRow(const Vo::ScoreRecord& record, int row, int playerRank, float& y);

    static MenuManager_* instance;
    std::vector<MenuPage> pages;
};
