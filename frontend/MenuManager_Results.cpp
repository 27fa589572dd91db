/*
 * Runs the results page with its score table, and the page for entering three initials.
 * CreateResultsMenu lays out buttons and headings, then ShowScoreCategory fills in the rows and is
 * the way to refill them for another category. Rows are free texts at the end of the page's
 * `extras`, and `scoreRowsKept` marks where they begin. UpdateResultsPage and UpdateNameEntry do
 * the work that repeats while a page is open, and send key presses through the same action numbers
 * as the buttons. Name entry finds its letters by item index, so its creation order is fixed.
 */
#include "frontend/MenuManager_.h"

#include "audio/AudioLogic.h"
#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuTexts.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/text/FormatThousands.h"
#include "levels/AllLevelData.h"
#include "levels/FormatRaceTime.h"
#include "levels/LevelVariable.h"

#include <algorithm>
#include <string>

namespace
{

constexpr float Gap = 0.007f;
const Hx::Vec2 ButtonScale(0.1625f, 0.0325f);
const Hx::Vec4 PlayerRowColour(0.3f, 0.8f, 0.3f, 1.0f);
// Fourth Color1 byte (ten times the alpha) the name entry's backdrop darkens to.
constexpr uint32_t NameEntryBackdropAlpha = 7;
// Ten places of the table and one more row for a run that did not make it.
constexpr int MostRows = 11;

constexpr int ContinueAction = 51;
constexpr int AcceptAction = 62;
constexpr int NextCategoryAction = 64;
constexpr int PreviousCategoryAction = 65;
// The three letters use 59, 60 and 61, so the action minus this value is the letter's index.
constexpr int FirstLetterAction = 59;
// Arrow actions come in pairs per letter: "v" has 53, 55, 57 and "^" has 54, 56, 58. Halving the
// distance from 53 gives the letter.
constexpr int FirstArrowAction = 53;
constexpr int LastArrowAction = 58;

// Announcer calls of the first three places.
constexpr Snd::EventId PlaceCalls[] = {0x2D7E2655, 0x8EF12ADF, 0x42773AEA};
constexpr Snd::EventId EnterNameCall = 0x43288D72;
constexpr int FirstPlaceAchievement = 13;

// The window's width and height in pixels (1280 by 720 before there is a renderer).
Hx::Vec2 WindowSize()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // A size that is not positive on either axis counts as no size, so the table is never laid out
    // on an empty window.
    if (!graphics || graphics->backBufferSize[0] <= 0.0f || graphics->backBufferSize[1] <= 0.0f)
        return Hx::Vec2(1280.0f, 720.0f);
    return Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]);
}

// Accepts null, so the result of a failed creation can be passed straight in.
Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

void SetText(Hx::GameObject* object, const std::string& content)
{
    if (Text* text = TextOf(object))
    {
        text->text = content;
        // The text's measurements come from the layout, so it is done again after each change of
        // content.
        text->Layout();
    }
}

void SetText(const char* objectName, const std::string& content)
{
    SetText(G::Factory ? G::Factory->GetGameObject(objectName) : nullptr, content);
}

// One-way link: `from` moves to `to` in that direction, `to` keeps its own links.
void Lead(Hx::GameObject* from, int direction, Hx::GameObject* to)
{
    if (MenuButton* button = MenuButton::Of(from))
        if (to)
            button->neighbours[direction] = to->GetHandle();
}

int ItemIndex(const MenuPage& page, const Hx::GameObject* object)
{
    // Compares handles. An object that is null or not on the page gives back the page's present
    // default, so assigning the result changes nothing then.
    for (size_t i = 0; i < page.items.size(); ++i)
        if (object && page.items[i] == object->GetHandle())
            return static_cast<int>(i);
    return page.defaultIndex;
}

void QueueAnnouncer(Snd::EventId event)
{
    if (Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance())
        audio->QueueAnnouncer(event, 0.0f, Hx::Vec4(), nullptr);
}

// A place of 0 to 2 is called out; the first also earns "First!".
void AnnouncePlace(int rank)
{
    // Places count from 0; -1 stands for a run without a place and is silent.
    if (rank < 0 || rank > 2)
        return;
    QueueAnnouncer(PlaceCalls[rank]);
    if (rank == 0)
        if (Vo::PlayerFeedbackTracking* feedback = Vo::PlayerFeedbackTracking::GetInstance())
            feedback->AwardAchievement(FirstPlaceAchievement);
}

// A free HUD text at (x, y) in pixels, its right end there when right-aligned, appended to
// the page's extras.
Hx::GameObject* AddTableText(MenuPage& page, const std::string& content, float x, float y, bool rightAligned)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("HudTextPrimary") : nullptr;
    Text* text = TextOf(object);
    // An object without a Text component is on no list, so it is destroyed here rather than left
    // behind.
    if (!text)
    {
        if (object)
            G::Factory->DestroyGameObject(object);
        return nullptr;
    }
    // The columns stand at fractions of the width: on a window narrower than 16:9 the text
    // shrinks with it, or the first column runs off the left edge.
    const Hx::Vec2 window = WindowSize();
    // 1280 by 720 gives 0.3 * 720 = 216. At 1024 by 768 the width decides: 1024 * 9 / 16 = 576, so
    // the size is 172.8.
    const float size = 0.3f * std::min(window.y, window.x * 9.0f / 16.0f);
    text->text = content;
    text->scale = Hx::Vec2(size, size);
    text->offset = Hx::Vec3();
    text->Layout();
    // The right end is found by subtracting the scaled width, which is why Layout has to run
    // first.
    object->GetTransform().SetPos(Hx::Vec3(rightAligned ? x - text->width * text->scale.x : x, y, 0.0f));
    object->Initialize(0);
    page.extras.push_back(object->GetHandle());
    return object;
}

Hx::GameObject* AddCategoryButton(MenuManager_& menus, const char* label, float x, int action)
{
    return menus.CreateMenuObject("menu_button", ButtonScale, Hx::Vec2(x, 0.14f), label, action, 0, 2);
}

// The friend-group note under the page's bottom button, which no longer leads down to it.
void AddFriendNote(MenuManager_& menus, Hx::GameObject* above)
{
    Hx::GameObject* note =
        menus.AddBelow(above, MenuTexts::FriendGroupInfo2.GetStdString(), "menu_text", 0, 0.0f);
    MenuManager_::MakeLabel(note);
    MenuManager_::ShrinkButton(note);
    // UpdateResultsPage looks the note up by this name to show it or hide it.
    if (note)
        note->NameObject("FriendText");
    // AddBelow has just linked the button down to the note, so the link is removed afterwards.
    MenuManager_::ClearNeighbour(above, MenuButton::Down);
}

std::string CurrentLevelFile()
{
    const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    return levels ? levels->GetCurrentLevelFile() : std::string();
}

} // namespace

// Handles both the end of a race and the view from a menu, told apart by `fromMenu`. After a race
// the page is locked, pausing is blocked and the race buttons appear; from a menu there is only
// Back with the category buttons. A `rank` of 0 to 2 also sets off the announcer.
void MenuManager_::CreateResultsMenu(int category, int rank, bool fromMenu)
{
    Vo::LocalScores* scores = Vo::LocalScores::GetInstance();
    const bool realFinish = Vo::IsRealFinish.GetInt() != 0;
    uploadSucceeded = scoreTableReceived = onlineTableShown = false;
    if (scores)
        scores->scoreCategory = category;
    playerRankShown = rank;
    // These handles belong to the last table shown, and UpdateResultsPage goes through them each
    // time, so they are emptied before a new page is built.
    for (Hx::GameObjectHandle& text : pulsingTexts)
        text = Hx::GameObjectHandle();

    MenuPage& page = PushPage();
    page.kind = PageResults;
    page.alpha = 1.0f;
    page.locked = !fromMenu;
    if (!fromMenu)
    {
        AddBlackBackground(page);
        pauseBlocked = true;
    }

    Hx::GameObject* title =
        CreateMenuObject("menu_text", Hx::Vec2(0.3f, 0.08f), Hx::Vec2(0.0f, 0.025f), "Results", 0, 0, 2);
    MakeLabel(title);
    Hx::GameObject* label = AddBelow(
        title, scores ? Vo::LocalScores::GetCategoryName(scores->ghostCategory) : "", "menu_text", 0, -0.06f);
    MakeLabel(label);
    // AddBelow copied the title's larger scale, so the label gets its own.
    SetButtonScale(label, Hx::Vec2(0.225f, 0.06f));
    ShrinkButton(label);
    // SetText finds the label by this name whenever the category changes.
    if (label)
        label->NameObject("results_category");

    if (scores)
        scores->GetScoreSet(CurrentLevelFile(), category);

    Hx::GameObject* bottom = nullptr;
    if (!fromMenu)
    {
        bottom = CreateMenuObject("menu_button", ButtonScale, Hx::Vec2(0.0f, 0.05f), "Continue",
                                  ContinueAction, 0, 1);
        // The title and the category label come first, so the index is looked up instead of
        // written as a number.
        GetTopPage()->defaultIndex = ItemIndex(*GetTopPage(), bottom);
        AddFriendNote(*this, bottom);
        Hx::GameObject* restart = AddRightOf(bottom, "Restart", "menu_button", 31, Gap);
        Hx::GameObject* quit = AddLeftOf(bottom, "Quit", 63, Gap);
        Hx::GameObject* post = realFinish ? AddAbove(bottom, "Post Result", 66) : nullptr;
        if (post)
            post->NameObject("Publish Score button");
        Hx::GameObject* previous = AddCategoryButton(*this, "<< Cat", -0.45f, PreviousCategoryAction);
        Hx::GameObject* next = AddCategoryButton(*this, "Cat >>", 0.45f, NextCategoryAction);
        LinkHorizontal(previous, next);
        // Down from the categories comes the first of the race buttons; up from the race row
        // goes to "Post Result" when there is one, else to "Cat >>".
        Hx::GameObject* below = post ? post : bottom;
        LinkVertical(previous, below);
        LinkVertical(next, below);
        Hx::GameObject* above = post ? post : next;
        // One-way, because the "Post Result" button's own Down must stay on Continue; a vertical
        // link from Restart or Quit would take it over.
        Lead(restart, MenuButton::Up, above);
        Lead(quit, MenuButton::Up, above);
    }
    else
    {
        bottom = CreateMenuObject("menu_button", ButtonScale, Hx::Vec2(0.0f, 0.05f), "Back", 11, 0, 1);
        GetTopPage()->defaultIndex = ItemIndex(*GetTopPage(), bottom);
        Hx::GameObject* previous = AddCategoryButton(*this, "<< Cat", -0.45f, PreviousCategoryAction);
        Hx::GameObject* next = AddCategoryButton(*this, "Cat >>", 0.45f, NextCategoryAction);
        LinkHorizontal(previous, next);
        LinkVertical(previous, bottom);
        LinkVertical(next, bottom);
        AddFriendNote(*this, bottom);
    }

    AnnouncePlace(rank);

    MenuPage& top = *GetTopPage();
    const Hx::Vec2 window = WindowSize();
    const float headingY = 0.65f * window.y;
    AddTableText(top, "Time", 0.12f * window.x, headingY, false);
    AddTableText(top, "Score", 0.32f * window.x, headingY, true);
    Hx::GameObject* trick = AddTableText(top, "Best Trick", 0.45f * window.x, headingY, true);
    const Text* trickText = TextOf(trick);
    // Rows go downwards by lowering y: the first starts one heading height plus a half percent of
    // the window's height below the headings.
    firstRowY = headingY - (trickText ? trickText->GetHeight() : 0.0f) - 0.005f * window.y;
    // Counts the three headings and, after a race, the backdrop. What is added to `extras` from
    // here on is treated as score rows and destroyed at the next change of category.
    scoreRowsKept = top.extras.size();

    if (top.defaultIndex >= 0 && top.defaultIndex < static_cast<int>(top.items.size()))
        top.focus = top.items[top.defaultIndex];

    // Must follow the two assignments above, since the rows start at `firstRowY` and go after the
    // kept extras.
    if (scores)
        ShowScoreCategory(scores->scoreCategory, inMainMenu);
    PushPopupOffset(0.25f);
}

// Switches the table to another category, replacing all rows. The online table is not drawn
// directly when asked for from the main menu; a download is started and the present rows stay.
void MenuManager_::ShowScoreCategory(int category, bool fromMainMenu)
{
    Vo::LocalScores* scores = Vo::LocalScores::GetInstance();
    MenuPage* top = GetTopPage();
    if (!scores || !top)
        return;
    if (fromMainMenu && category == Vo::ScoreCategory_Online)
    {
        StartOnlineScoreDownload();
        return;
    }
    // A category without a table (Online has one, empty at first) changes nothing, so the title,
    // the rows and the category the scores and ghosts are taken from always agree.
    const Vo::ScoreSet* set =
        scores->GetScoreSet(CurrentLevelFile(), category, category == Vo::ScoreCategory_Online);
    if (!set)
        return;
    scores->scoreCategory = category;
    // Only a choice made from the main menu changes which category the ghosts come from; browsing
    // after a race leaves it alone.
    if (fromMainMenu)
        scores->ghostCategory = category;
    playerRankShown = fromMainMenu ? -1 : scores->GetCurrentResultRank(category);

    // The player's run joins a copy of the table where the table cannot hold it: below the
    // ten best, or always in the developers' table.
    Vo::ScoreSet shown = *set;
    // Ranks count from 0, so above 9 means below the ten best. An online rank above 9 is not
    // inserted here.
    if (playerRankShown != -1 && ((category != Vo::ScoreCategory_Online && playerRankShown > 9) ||
                                  category == Vo::ScoreCategory_Developer))
    {
        Vo::ScoreRecord you = scores->currentResult;
        if (category == Vo::ScoreCategory_Developer || category == Vo::ScoreCategory_Local)
            you.initials = "[YOU]";
        // The row to highlight is where the insertion put the run in the copy, which need not be
        // the rank asked for above.
        playerRankShown = shown.InsertScore(you);
    }

    SetText("results_category", std::string(Vo::LocalScores::GetCategoryName(category)) + " Scores");
    // Takes extras off the end until the headings and the backdrop remain. A row whose object is
    // already gone is still removed from the list.
    while (top->extras.size() > scoreRowsKept)
    {
        if (Hx::GameObject* row = top->extras.back().getNonConst())
            G::Factory->DestroyGameObject(row);
        top->extras.pop_back();
    }
    float y = firstRowY;
    // Caps the table at 11 rows even when the copy holds more.
    const int rows = std::min(static_cast<int>(shown.records.size()), MostRows);
    for (int row = 0; row < rows; ++row)
        AddScoreRow(shown.records[static_cast<size_t>(row)], row, playerRankShown, y);
    UpdateScoreCategoryButtons();
}

// `y` is the caller's running position: the row is drawn there and `y` is moved down for the next
// one.
void MenuManager_::AddScoreRow(const Vo::ScoreRecord& record, int row, int playerRank, float& y)
{
    MenuPage* top = GetTopPage();
    if (!top)
        return;
    // Keeps the row within 0 to 10 for the place text, and makes 10 mean the extra row, which
    // shows "[YOU]" in place of the record's initials.
    row = std::min(row, MostRows - 1);
    const Hx::Vec2 window = WindowSize();
    const std::string prefix = std::string(Vo::LocalScores::GetPlaceText(row)) + ". ";
    Hx::GameObject* texts[4] = {
        AddTableText(*top, prefix + (row == MostRows - 1 ? "[YOU]" : record.initials), 0.1f * window.x, y,
                     true),
        AddTableText(*top, FormatRaceTime(true, record.time), 0.12f * window.x, y, false),
        AddTableText(*top, Hx::FormatThousands(record.score), 0.32f * window.x, y, true),
        AddTableText(*top, Hx::FormatThousands(record.biggest_trick), 0.45f * window.x, y, true),
    };
    if (texts[3])
        texts[3]->NameObject("score_" + std::to_string(row));
    // With -1 for no rank this never matches, so no row is coloured or pulsed.
    if (row == playerRank)
        for (int i = 0; i < 4; ++i)
        {
            if (Text* text = TextOf(texts[i]))
                text->color = PlayerRowColour;
            pulsingTexts[i] = texts[i] ? texts[i]->GetHandle() : Hx::GameObjectHandle();
        }
    const Text* first = TextOf(texts[0]);
    // The step is the measured height of the name text plus a small gap, 3.6 pixels at a height of
    // 720. If that text could not be made, only the gap is used.
    y -= (first ? first->GetHeight() : 0.0f) + 0.005f * window.y;
}

void MenuManager_::UpdateScoreCategoryButtons()
{
    Vo::LocalScores* scores = Vo::LocalScores::GetInstance();
    MenuPage* top = GetTopPage();
    if (!scores || !top)
        return;
    Hx::GameObject* next = nullptr;
    Hx::GameObject* previous = nullptr;
    // The buttons are found by their actions, so their place among the items may differ between
    // the race and menu layouts.
    for (const Hx::GameObjectHandle& item : top->items)
        if (const MenuButton* button = MenuButton::Of(item.getNonConst()))
        {
            if (button->action == NextCategoryAction)
                next = item.getNonConst();
            else if (button->action == PreviousCategoryAction)
                previous = item.getNonConst();
        }
    const int category = scores->scoreCategory;
    // The shoulder buttons' glyphs for a pad player, the keys that do the same for the keyboard.
    categoryButtonsForPad = padUsedLast;
    // `categoryButtonsForPad` now holds the device these labels were written for;
    // UpdateResultsPage compares it with the current one to know when to write them again.
    const std::string nextKey = padUsedLast ? "%RB" : "PgDn";
    const std::string previousKey = padUsedLast ? "%LB" : "PgUp";
    // Each label names the category its button would lead to, one step forward or back from the
    // current one, not the one on show.
    const std::string nextText =
        nextKey + " " + Vo::LocalScores::GetCategoryName(scores->NextCategory(category, 1)) + " >";
    const std::string previousText =
        "< " + std::string(Vo::LocalScores::GetCategoryName(scores->NextCategory(category, -1))) + " " +
        previousKey;
    SetText(next, nextText);
    SetText(previous, previousText);
    Debug::Verbose("[menu] score category buttons \"%s\" and \"%s\"", previousText.c_str(), nextText.c_str());
    SetText("results_category", std::string(Vo::LocalScores::GetCategoryName(category)) + " Scores");
}

void MenuManager_::UpdateResultsPage()
{
    for (const Hx::GameObjectHandle& text : pulsingTexts)
        PulseText(text);
    const Vo::LocalScores* scores = Vo::LocalScores::GetInstance();
    Hx::GameObject* note = G::Factory ? G::Factory->GetGameObject("FriendText") : nullptr;
    // The note belongs to the online table only; in any other category its draw mode is 0.
    if (Text* text = TextOf(note))
        text->drawMode = scores && scores->scoreCategory == Vo::ScoreCategory_Online ? Text::DrawHud : 0;
    if (categoryButtonsForPad != padUsedLast)
        UpdateScoreCategoryButtons();
    // When the online part reports true, the category keys are ignored for this call.
    if (UpdateOnlineResults())
        return;
    if (Hx::Input_::GetDigitalTriggered("Next Results Page"))
        DoAction(NextCategoryAction);
    else if (Hx::Input_::GetDigitalTriggered("Prev Results Page"))
        DoAction(PreviousCategoryAction);
}

// Items are created as title, then "^", letter and "v" for each column, then Accept. That puts the
// letters at items 2, 5 and 8, which UpdateNameEntry relies on, and Accept at 10.
void MenuManager_::CreateNameEntryMenu()
{
    pauseBlocked = true;
    MenuPage& page = PushPage();
    page.kind = PageNameEntry;
    page.alpha = 1.0f;
    page.locked = true;
    page.defaultIndex = 2;

    MakeLabel(CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.15f), "Enter Name...", 0,
                               0, 0));
    const Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    std::string initials = player ? player->GetUsername() : std::string();
    // Brings the name to exactly three letters: "AB" becomes "ABA", and a longer name is cut.
    initials.resize(3, 'A');
    Hx::GameObject* letters[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        Hx::GameObject* up = CreateMenuObject("menu_text", Hx::Vec2(0.03f, 0.0325f),
                                              Hx::Vec2(-0.065f + 0.065f * static_cast<float>(i), 0.05f), "^",
                                              FirstArrowAction + 1 + 2 * i, 0, 0);
        letters[i] = AddBelow(up, initials.substr(static_cast<size_t>(i), 1), "menu_button",
                              FirstLetterAction + i, Gap);
        MakeLabel(letters[i]);
        if (letters[i])
            letters[i]->NameObject("NameEntry_Initial" + std::to_string(i));
        // Hanging the arrows above and below the letter makes Up and Down from a letter move onto
        // them, which UpdateNameEntry turns into a step of that letter.
        AddBelow(letters[i], "v", "menu_text", FirstArrowAction + 2 * i, Gap);
    }
    Hx::GameObject* accept =
        CreateMenuObject("menu_button", ButtonScale, Hx::Vec2(0.05f, 0.05f), "Accept", AcceptAction, 2, 1);
    // Left and Right run through the letters to Accept. The first letter gets no Left here.
    LinkHorizontal(letters[0], letters[1]);
    LinkHorizontal(letters[1], letters[2]);
    LinkHorizontal(letters[2], accept);

    // The backdrop starts clear and darkens frame by frame.
    MenuPage& top = *GetTopPage();
    AddBlackBackground(top);
    // An empty list means the backdrop could not be made; otherwise it is the last extra. The mask
    // clears the top byte of its colour and keeps the other three.
    if (!top.extras.empty())
        if (Hx::GameObject* square = top.extras.back().getNonConst())
            if (RenderMesh* mesh = static_cast<RenderMesh*>(square->GetComponent(RenderMesh::ComponentId)))
                mesh->color1 &= 0x00FFFFFFu;
    if (top.items.size() > 2)
        top.focus = top.items[2];
    QueueAnnouncer(EnterNameCall);
}

// Handles typing, back, accept and the arrow steps for the focused item, then darkens the backdrop
// by one step. Several branches return early, and no darkening happens in those calls.
void MenuManager_::UpdateNameEntry()
{
    MenuPage* top = GetTopPage();
    if (!top)
        return;
    Hx::GameObject* working = top->focus.getNonConst();
    // Without a live focus the first letter, item 2, is worked on.
    if (!working && top->items.size() > 2)
        working = top->items[2].getNonConst();
    MenuButton* button = MenuButton::Of(working);
    if (!button)
        return;

    Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    const char typed = Hx::Input_::GetLastTypedCharacter();
    const int letter = button->action - FirstLetterAction;
    // Typing counts only on a letter, and only when the player data accepts the character;
    // otherwise text and focus stay as they are.
    if (player && typed && typed != ' ' && letter >= 0 && letter < 3 &&
        player->SetInitialLetter(static_cast<unsigned>(letter), typed))
    {
        SetMouseMode(false);
        // Moves on to the next letter, or from the third to Accept. `working` still points to the
        // letter typed into, so the right text is updated below.
        if (button->neighbours[MenuButton::Right].get())
            top->focus = button->neighbours[MenuButton::Right];
        SetText(working, player->GetUsername().substr(static_cast<size_t>(letter), 1));
    }
    // Goes back one item where there is one on the left. `button` is the item focused when the
    // call began, even if typing has just moved the focus.
    if (Hx::Input_::GetDigitalTriggered("MenuBack") && button->neighbours[MenuButton::Left].get())
    {
        top->focus = button->neighbours[MenuButton::Left];
        return;
    }
    if (Hx::Input_::GetDigitalTriggered("MenuStart"))
    {
        DoAction(AcceptAction);
        return;
    }
    if (mouseMode)
        return;
    // For action 56, (56 - 53) / 2 is 1, so the focus returns to item 2 + 3 * 1 = 5, the middle
    // letter. Going back at once lets the next press step the same letter again, and in mouse mode
    // the return above skips this.
    if (button->action >= FirstArrowAction && button->action <= LastArrowAction)
    {
        // Up or down from a letter steps it and leaves the focus on the letter.
        const size_t letterItem = 2 + 3 * static_cast<size_t>((button->action - FirstArrowAction) / 2);
        DoAction(button->action);
        if (letterItem < top->items.size())
            top->focus = top->items[letterItem];
    }
    if (top->extras.empty())
        return;
    // Adds one to the top byte of the colour per call until it reaches 7, so the fade takes seven
    // calls. Adding 1 << 24 leaves the lower three bytes untouched.
    if (Hx::GameObject* square = top->extras.back().getNonConst())
        if (RenderMesh* mesh = static_cast<RenderMesh*>(square->GetComponent(RenderMesh::ComponentId)))
            if ((mesh->color1 >> 24) < NameEntryBackdropAlpha)
                mesh->color1 += 1u << 24;
}
