/*
 * Builds the pages that ask the player a question: quitting, restarting, the tutorial, the stunt
 * time and the choice of ghosts. All but the ghost page go through BuildDialog, which pushes a
 * page and stacks buttons whose action codes carry the answer. The ghost page stores why it was
 * opened in a named variable, because a download may come between the pick and the race.
 * SelectGhostCategory records the category and either finishes at once or opens the download page;
 * FinishGhostSelection reads the reason back and restarts, continues or starts the level.
 */
#include "frontend/MenuManager_.h"

#include "audio/GhostEngine_.h"
#include "frontend/ISiteConn.h"
#include "frontend/LocalScores.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuTexts.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"

#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr float Gap = 0.007f;
constexpr uint32_t RestartSound = 0x4EE1A7C4;
constexpr int ContinueAction = 51;
// CreateGhostSelectMenu writes this variable and the later steps read it, so they all have to go
// through this one name.
const char* const GhostReason = "SelectingGhostsDuringRestart";

// One answer to a question: its caption and the code handed to AddBelow. Pages share some codes,
// such as 24 and 29, so a change to what one of them does reaches every page that uses it.
struct DialogButton
{
    std::string text;
    int action;
};

// The result is a std::string copy and does not depend on the variable's own text afterwards. With
// no NamedVariables instance the caller gets its default back.
std::string Variable(const char* name, const char* defaultText)
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    return variables ? variables->GetOrCreate(name, defaultText)->GetText().CStr() : defaultText;
}

void HideCursor()
{
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
}

// An index outside the items leaves the focus as it was: on a page holding just the question,
// which is one item, index 1 is refused.
void FocusItem(MenuPage& page, int index)
{
    if (index >= 0 && index < static_cast<int>(page.items.size()))
        page.focus = page.items[static_cast<size_t>(index)];
}

// Every question is built the same way: the question, a column of buttons that wraps round,
// and the backdrop where the page says so. The first button takes the focus.
void BuildDialog(MenuManager_& menus, int kind, const std::string& question,
                 const std::vector<DialogButton>& buttons, bool backdropAlways)
{
    MenuPage& page = menus.PushPage();
    page.kind = kind;
    page.alpha = 1.0f;
    // The question is item 0, so the first button is item 1, the number FocusItem is given at the
    // end.
    page.defaultIndex = 1;
    Hx::GameObject* label =
        menus.CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.125f), question, 0, 0, 0);
    MenuManager_::MakeLabel(label);
    Hx::GameObject* first = nullptr;
    Hx::GameObject* last = label;
    for (const DialogButton& button : buttons)
    {
        Hx::GameObject* next = menus.AddBelow(last, button.text, "menu_button", button.action, Gap);
        // A button that could not be made is skipped, and the next one hangs from the last that
        // exists.
        if (!next)
            continue;
        if (!first)
        {
            first = next;
            MenuManager_::SetButtonScale(first, Hx::Vec2(0.1625f, 0.0325f));
            MenuManager_::ClearNeighbour(first, MenuButton::Up);
        }
        last = next;
    }
    // Joining the last button to the first closes the ring; if no button was made there is nothing
    // to join.
    if (first)
        MenuManager_::LinkVertical(last, first);
    MenuPage& top = *menus.GetTopPage();
    if (backdropAlways || menus.inMainMenu)
        menus.AddBlackBackground(top);
    FocusItem(top, 1);
}

} // namespace

// Yes and No each have a code of their own, so No is a real answer here and differs from Back,
// which carries the 24 that several other questions use.
void MenuManager_::CreatePlayTutorialMenu()
{
    BuildDialog(*this, PagePlayTutorial, "Play Tutorial?", {{"Yes", 25}, {"No", 26}, {"Back", 24}}, true);
}

// Main Menu carries 29, the same code as Yes in CreateQuitToMainMenu. The closing false leaves the
// backdrop to inMainMenu.
void MenuManager_::CreateQuitMenu()
{
    BuildDialog(*this, PageQuit, MenuTexts::QuitConfirmMenuLabel.GetStdString(),
                {{"Main Menu", 29}, {"Quit Game", 5}, {"Back", 24}}, false);
}

// No carries 11 here, as Back does on the ghost page, while the No of CreateQuitToMainMenu and
// CreateQuitGameConfirmMenu carries 24.
void MenuManager_::CreateRestartConfirmMenu()
{
    BuildDialog(*this, PageRestartConfirm, MenuTexts::RestartLevelMenuLabel.GetStdString(),
                {{MenuTexts::ConfirmRestartButtonLabel.GetStdString(), 32},
                 {MenuTexts::NoButtonLabel.GetStdString(), 11}},
                false);
}

// No has the code 28 to itself instead of a shared one, so declining can be handled apart from the
// other questions.
void MenuManager_::CreateQuitToCreditsMenu()
{
    BuildDialog(
        *this, PageQuitToCredits, MenuTexts::QuitToCreditsScreenMenuLabel.GetStdString(),
        {{MenuTexts::YesButtonLabel.GetStdString(), 27}, {MenuTexts::NoButtonLabel.GetStdString(), 28}},
        false);
}

void MenuManager_::CreateQuitToMainMenu()
{
    BuildDialog(
        *this, PageQuitToMainMenu, MenuTexts::QuitToMainMenuMenuLabel.GetStdString(),
        {{MenuTexts::YesButtonLabel.GetStdString(), 29}, {MenuTexts::NoButtonLabel.GetStdString(), 24}},
        false);
}

void MenuManager_::CreateQuitGameConfirmMenu()
{
    BuildDialog(
        *this, PageQuitGameConfirm, MenuTexts::QuitGameMenuLabel.GetStdString(),
        {{MenuTexts::YesButtonLabel.GetStdString(), 23}, {MenuTexts::NoButtonLabel.GetStdString(), 24}},
        false);
}

// The stunt run's length, chosen before the stunt set starts; the codes carry the choice.
void MenuManager_::CreateStuntTimeMenu()
{
    BuildDialog(*this, PageStuntTime, "Stunt Time",
                {{"2 Minutes", 36}, {"5 Minutes", 37}, {"10 Minutes", 38}, {"20 Minutes", 39}, {"Back", 24}},
                true);
    // BuildDialog has focused item 1, "2 Minutes"; this moves the focus to item 2, "5 Minutes",
    // while the page's defaultIndex stays 1.
    FocusItem(*GetTopPage(), 2);
}

// Restarting wins if both flags are set. The reason is written at each opening, replacing one left
// by an earlier visit. The level file decides just one thing: whether the Developer choice is
// offered.
void MenuManager_::CreateGhostSelectMenu(bool restarting, bool continuing, const std::string& levelFile)
{
    if (Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance())
        variables->GetOrCreate(GhostReason, "LevelSelected")
            ->SetText(restarting   ? "LevelRestart"
                      : continuing ? "LevelContinue"
                                   : "LevelSelected");
    Vo::LocalScores* scores = Vo::LocalScores::GetInstance();
    const int ghostCategory = scores ? scores->ghostCategory : 0;
    const bool developerScores = scores && scores->GetScoreSet(levelFile, Vo::ScoreCategory_Developer, false);

    MenuPage& page = PushPage();
    page.kind = PageGhostSelect;
    page.alpha = 1.0f;
    page.defaultIndex = 1;
    Hx::GameObject* question = CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.125f),
                                                "Select Ghosts to Challenge", 0, 0, 0);
    MakeLabel(question);
    Hx::GameObject* local = AddBelow(question, "Local", "menu_button", 89, Gap);
    SetButtonScale(local, Hx::Vec2(0.143f, 0.0325f));
    ClearNeighbour(local, MenuButton::Up);
    Hx::GameObject* last = local;
    if (Hx::GameObject* online = AddBelow(last, "Online", "menu_button", 90, Gap))
        last = online;
    if (developerScores)
        if (Hx::GameObject* developer = AddBelow(last, "Developer", "menu_button", 91, Gap))
            last = developer;
    MenuPage& top = *GetTopPage();
    // Looks a button up by its handle, since its place depends on which buttons were made; a null
    // or unknown object gives 1, the Local button.
    const auto indexOf = [&top](const Hx::GameObject* object)
    {
        for (size_t i = 0; object && i < top.items.size(); ++i)
            if (top.items[i] == object->GetHandle())
                return static_cast<int>(i);
        return 1;
    };
    // Item 0 is the question, so Local is 1 and Online 2. Developer is found through last: with
    // all three made it is item 3, but with no Developer button last is Online and the result is
    // 2.
    int defaultIndex = 1;
    if (ghostCategory == Vo::ScoreCategory_Online)
        defaultIndex = 2;
    else if (ghostCategory == Vo::ScoreCategory_Developer)
        defaultIndex = indexOf(last);
    // A choice still to come (the online ghosts wait for the web site) never takes the focus.
    const MenuButton* preferred =
        defaultIndex < static_cast<int>(top.items.size())
            ? MenuButton::Of(top.items[static_cast<size_t>(defaultIndex)].getNonConst())
            : nullptr;
    // This has to run before Back is added. If neither Online nor Developer was made, index 2 lies
    // past the end, preferred is null and Local takes the focus; with Back already in place, index
    // 2 would be Back.
    if (!preferred || preferred->disabled)
        defaultIndex = 1;
    Hx::GameObject* back = AddBelow(last, "Back", "menu_button", 11, Gap);
    LinkVertical(back, local);
    if (inMainMenu)
        AddBlackBackground(top);
    top.defaultIndex = defaultIndex;
    FocusItem(top, defaultIndex);
}

// Online ghosts are fetched first: those of the level the race will be on.
void MenuManager_::SelectGhostCategory(int category)
{
    if (Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
        scores->ghostCategory = scores->scoreCategory = category;
    if (category != Vo::ScoreCategory_Online)
    {
        // These categories ask nothing of the site here, so the level gets under way within this
        // same call.
        FinishGhostSelection();
        return;
    }
    const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    const bool continuing = Variable(GhostReason, "LevelRestart") == "LevelContinue";
    // Continuing means the race is on the next level, so that file is asked for; any other reason
    // asks for the current one.
    const std::string level = !levels      ? std::string()
                              : continuing ? levels->GetNextLevelFile()
                                           : levels->GetCurrentLevelFile();
    if (Vo::ISiteConn* site = Vo::ISiteConn::GetInstance())
        site->RequestScoreTable(level, true);
    // The page opens even with no site connection; its Go Without button still leads to
    // FinishGhostSelection.
    CreateGhostDownloadMenu();
}

// Reached from SelectGhostCategory, from the Go Without button and from UpdateDownloadStatus. Any
// reason other than the two tested starts the selected level.
void MenuManager_::FinishGhostSelection()
{
    const std::string reason = Variable(GhostReason, "");
    if (reason == "LevelRestart")
        RestartLevel();
    else if (reason == "LevelContinue")
        ContinueToNextLevel();
    else
        StartSelectedLevel();
}

void MenuManager_::RestartLevel()
{
    Vo::RestartHxLevelMessage message;
    Hx::Message_System::GetInstance()->Send(&message);
    // Still true on return, whereas ContinueToNextLevel leaves it false.
    pauseBlocked = true;
    ClearAllMenus();
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(RestartSound, Hx::GhostEngine_::DefaultObject);
}

// Moves on by sending a button message with code 51, where StartSelectedLevel calls the level data
// directly.
void MenuManager_::ContinueToNextLevel()
{
    Vo::MenuButtonUsedMessage used(ContinueAction);
    Hx::Message_System::GetInstance()->Send(&used);
    ClearAllMenus();
    pauseBlocked = false;
    HideCursor();
    inMainMenu = false;
}

void MenuManager_::StartSelectedLevel()
{
    ClearAllMenus();
    HideCursor();
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->ResetScreenFade();
    if (Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
        levels->StartCurrentLevel();
    // Changed last, so this method clears the menus and starts the level before it drops the main
    // menu state.
    inMainMenu = false;
}
