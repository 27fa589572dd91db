/*
 * Builds and runs the achievements page and the question that resets them all. The list is a
 * window of up to nine buttons over the listed achievements, and the buttons' texts are its only
 * record of where it stands: a title is looked up to get its achievement index back. Creation
 * fixes the order of the items, on which the other methods rely. The detail update reads the
 * focused button, fills the title, description and progress texts and, once the focus is off the
 * middle, may have the list moved by one place. Moving rewrites the texts and colours of the same
 * objects, so their links and item numbers stay valid.
 */
#include "frontend/MenuManager_.h"

#include "audio/GhostEngine_.h"
#include "frontend/AchievementDisplayComponent.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/menus/MenuButton.h"
#include "gamecore/AchievementTitles.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr float Gap = 0.007f;
// The list's buttons are items 4 to 12 of the page; item 8 is the middle one.
constexpr size_t FirstListItem = 4;
constexpr int ListLength = 9;
// Tied to ListLength: (9 - 1) / 2 = 4 leaves four buttons on each side. Both the scroll direction
// and the refocus after a scroll count from this place.
constexpr int MiddleOffset = 4;
constexpr uint32_t ScrollSound = 0x190A15F4;
constexpr Snd::GameObjectId MenuSoundObject = 100;
constexpr int ResetAction = 77;
// Just right of the list's buttons, in window heights.
constexpr float DetailsLeft = 0.53f;
const Hx::Vec4 EarnedColour(0.427f, 1.0f, 0.266f, 1.0f);
const Hx::Vec4 OpenColour(1.0f, 1.0f, 1.0f, 1.0f);
// The texts are found again through the factory by these names, since the page keeps no separate
// handles to them; building and updating have to use the same strings.
const char* const TitleName = "Selected Achievement Title";
const char* const DescriptionName = "Selected Achievement Description";
const char* const ProgressName = "Selected Achievement Progress";

// A null object or a missing component both come back as null, so callers need to test only the
// result.
Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

Hx::Vec2 WindowSize()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]) : Hx::Vec2();
}

bool Earned(int index)
{
    const Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    return player && player->IsAchievementDone(index);
}

void SetText(Hx::GameObject* object, const std::string& content)
{
    if (Text* text = TextOf(object))
    {
        text->text = content;
        text->Layout();
    }
}

void ShowNamed(const char* name, const std::string& content)
{
    SetText(G::Factory ? G::Factory->GetGameObject(name) : nullptr, content);
}

// The achievement whose title the object shows, or -1.
int ShownAchievement(Hx::GameObject* object)
{
    // Buttons carry no index, so the title is the key: a button whose text is changed to anything
    // but an achievement's title drops out of scrolling and details.
    const Text* text = TextOf(object);
    return text ? GetAchievementIndex(text->text.c_str()) : -1;
}

void Register(Hx::GameObject* object, const char* name)
{
    if (object && G::Factory)
        G::Factory->SetObjectName(object->GetHandle(), name);
}

// A free text of the page beside the list, in window fractions.
void AddDetailText(MenuPage& page, const char* name, float x, float y)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("HudTextPrimary") : nullptr;
    Text* text = TextOf(object);
    if (!text)
    {
        if (object)
            G::Factory->DestroyGameObject(object);
        return;
    }
    // At 1280x720 an x of 0.3 gives 384 pixels, just past the limit of 0.53 * 720 = 381.6, and is
    // kept. At 1024x768 it gives 307.2, so the limit of 407.04 takes over.
    const Hx::Vec2 window = WindowSize();
    text->scale = Hx::Vec2(0.2f * window.x, 0.35f * window.y);
    // The list is sized by the height: on windows narrower than 16:9 the texts would start over
    // its buttons, so they keep right of it.
    object->GetTransform().SetPos(
        Hx::Vec3(std::max(x * window.x, DetailsLeft * window.y), y * window.y, 0.0f));
    object->Initialize(0);
    Register(object, name);
    // Kept among the extras, not the items, so that these texts do not shift the list's item
    // numbers.
    page.extras.push_back(object->GetHandle());
}

// The heading's x offset for the window's shape r = H / W: the known shapes have their own,
// any other follows the line through them.
float HeadingOffsetX()
{
    const Hx::Vec2 window = WindowSize();
    const float ratio = window.x > 0.0f ? window.y / window.x : 0.0f;
    const struct
    {
        float ratio;
        float offset;
    } shapes[] = {{0.5625f, -0.575f}, {0.625f, -0.485f}, {0.75f, -0.35f}, {0.8f, -0.315f}};
    // The match is narrow: 1366x768 has a ratio of about 0.5622, more than 0.0001 from 0.5625, and
    // so takes the formula below, which gives about -0.5753.
    for (const auto& shape : shapes)
        if (std::fabs(ratio - shape.ratio) <= 0.0001f)
            return shape.offset;
    // Agrees with the table at 0.5625, where it gives -0.575; the table's other entries lie a
    // little higher, for example -0.35 at 0.75 against -0.3875 here.
    return ratio - 1.1375f;
}

} // namespace

void MenuManager_::CreateAchievementsMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageAchievements;
    page.alpha = 1.0f;
    page.locked = false;
    page.defaultIndex = static_cast<int>(FirstListItem);
    // The timer starts full so that the update called further down passes the dwell test even in
    // mouse mode; that update then sets it back to 0.
    achievementScrollTimer = achievementScrollDelay;

    // The order of creation matters: title, reset, back and label become items 0 to 3, which puts
    // the first list button at FirstListItem. An item added before the list means changing that
    // constant.
    Hx::GameObject* title = CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.045f), Hx::Vec2(0.25f, 0.025f),
                                             "<Selected Achievement Title>", 0, 0, 2);
    MakeLabel(title);
    Register(title, TitleName);
    AddDetailText(page, DescriptionName, 0.3f, 0.6f);
    AddDetailText(page, ProgressName, 0.3f, 0.4f);
    Hx::GameObject* reset = CreateMenuObject("menu_button", Hx::Vec2(0.2275f, 0.0325f),
                                             Hx::Vec2(0.23f, 0.03f), "Reset Achievements", 76, 0, 1);
    Hx::GameObject* back =
        CreateMenuObject("menu_button", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.1f, 0.03f), "Back", 11, 1, 1);
    Hx::GameObject* label = CreateMenuObject("menu_text", Hx::Vec2(0.208f, 0.0325f), Hx::Vec2(0.1f, 0.35f),
                                             "Achievements", 0, 1, 0);
    MakeLabel(label);
    if (Text* text = TextOf(label))
        text->drawMode = 0;

    // The label only anchors the first button's position; the link up to it is cleared below, so
    // the focus cannot move from the list onto a label.
    Hx::GameObject* previous = label;
    Hx::GameObject* first = nullptr;
    int placed = 0;
    for (int index = 0; index < Vo::AchievementCount && placed < ListLength; ++index)
    {
        // Achievements with an empty description are left out and take no place, so the nine
        // buttons can span more than nine indices.
        if (!*Vo::AchievementDescription(index))
            continue;
        Hx::GameObject* button = AddBelow(previous, Vo::AchievementTitle(index), "menu_button", 0, Gap);
        if (!button)
            continue;
        if (Text* text = TextOf(button))
            text->color = Earned(index) ? EarnedColour : OpenColour;
        if (!first)
        {
            first = button;
            ClearNeighbour(first, MenuButton::Up);
        }
        previous = button;
        ++placed;
    }
    LinkHorizontal(back, reset);
    if (first)
        LinkVertical(previous, back);

    MenuPage& top = *GetTopPage();
    AddBlackBackground(top);
    if (top.items.size() > FirstListItem)
        top.focus = top.items[FirstListItem];
    if (top.focus.get())
        UpdateAchievementDetails();
    // The banner moves right and down, clear of the heading and the list.
    const Hx::Vec2 window = WindowSize();
    if (Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get())
        banner->PushOffset(Hx::Vec3(0.25f * window.x, -0.1f * window.y, 0.0f));
    // Made after the list on purpose: as a later item it leaves the numbers of the list's buttons
    // alone.
    MakeLabel(CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(HeadingOffsetX(), 0.43f),
                               "Achievements", 0, 0, 0));
}

void MenuManager_::UpdateAchievementDetails()
{
    MenuPage* top = GetTopPage();
    if (!top || top->kind != PageAchievements)
        return;
    Hx::GameObject* focused = top->focus.getNonConst();
    // With the focus on an item that names no achievement, the method ends here and the texts of
    // the last one shown stay up.
    const int index = ShownAchievement(focused);
    if (index < 0)
        return;
    std::string progress;
    if (const Vo::PlayerFeedbackTracking* tracking = Vo::PlayerFeedbackTracking::GetInstance())
        tracking->BuildAchievementText(index, progress);
    // Said once for each achievement the focus comes to, not every frame it rests there.
    const Text* shownTitle = TextOf(G::Factory ? G::Factory->GetGameObject(TitleName) : nullptr);
    // Has to run before the title is replaced below, as the old text is what tells a new focus
    // from a resting one.
    if (shownTitle && shownTitle->text != Vo::AchievementTitle(index))
        Debug::Verbose("[menu] achievement details \"%s\": %s", Vo::AchievementTitle(index),
                       progress.c_str());
    ShowNamed(TitleName, Vo::AchievementTitle(index));
    ShowNamed(DescriptionName, Vo::AchievementDescription(index));
    ShowNamed(ProgressName, progress);

    int position = -1;
    for (int j = 0; j < ListLength && FirstListItem + static_cast<size_t>(j) < top->items.size(); ++j)
        if (top->items[FirstListItem + static_cast<size_t>(j)] == top->focus)
            position = j;
    if (position < 0)
        return;
    // The mouse scrolls from the outer buttons after a dwell that shortens the further out it
    // rests; keys and pads scroll at once, keeping the focus in the middle.
    const int offset = position - MiddleOffset;
    // Three places from the middle the timer runs at double speed, four places at triple: a delay
    // of 0.2 s passes in 0.1 s or about 0.067 s. Within two places it does not grow, so the mouse
    // can rest there.
    if (std::abs(offset) > 2)
        achievementScrollTimer += frameTime * static_cast<float>(std::abs(offset) - 1);
    if (mouseMode && achievementScrollTimer < achievementScrollDelay)
        return;
    achievementScrollTimer = 0.0f;
    const int firstShown = ShownAchievement(top->items[FirstListItem].getNonConst());
    const size_t lastItem = FirstListItem + ListLength - 1;
    const int lastShown =
        lastItem < top->items.size() ? ShownAchievement(top->items[lastItem].getNonConst()) : -1;
    const int listed = GetListedAchievementCount();
    // At either end of the listed achievements the list stays put, which lets the focus travel on
    // to the outermost buttons.
    if (offset < 0 && firstShown >= 0 && firstShown != GetListedAchievement(0))
        ScrollAchievementList(-1, firstShown);
    else if (offset > 0 && firstShown >= 0 && lastShown != GetListedAchievement(listed - 1))
        ScrollAchievementList(1, firstShown);
}

void MenuManager_::ColourAchievementList()
{
    // The whole stack is searched because the reset question may lie on top of the achievements
    // page.
    const auto page =
        std::find_if(pages.begin(), pages.end(),
                     [](const MenuPage& candidate) { return candidate.kind == PageAchievements; });
    if (page == pages.end())
        return;
    for (size_t item = FirstListItem; item < FirstListItem + ListLength && item < page->items.size(); ++item)
    {
        Hx::GameObject* object = page->items[item].getNonConst();
        Text* text = TextOf(object);
        if (!text)
            continue;
        const int index = GetAchievementIndex(text->text.c_str());
        text->color = index >= 0 && Earned(index) ? EarnedColour : OpenColour;
    }
}

void MenuManager_::ScrollAchievementList(int direction, int firstIndex)
{
    MenuPage* top = GetTopPage();
    if (direction == 0 || !top)
        return;
    direction = std::clamp(direction, -1, 1);
    // Looking the position up and back again rejects an index that is not itself listed.
    const int position = GetListedAchievementPosition(firstIndex);
    if (position < 0 || GetListedAchievement(position) != firstIndex)
        return;
    // A step up from position 0 is clamped back to 0 and ends without sound or refocus. The upper
    // clamp concerns the first button only, so stopping when the last button reaches the end is up
    // to the caller.
    const int newFirst = std::clamp(position + direction, 0, GetListedAchievementCount() - 1);
    if (newFirst == position)
        return;
    for (int j = 0; j < ListLength; ++j)
    {
        const size_t item = FirstListItem + static_cast<size_t>(j);
        const int index = GetListedAchievement(newFirst + j);
        if (item >= top->items.size() || index < 0)
            continue;
        Hx::GameObject* object = top->items[item].getNonConst();
        SetText(object, Vo::AchievementTitle(index));
        if (Text* text = TextOf(object))
            text->color = Earned(index) ? EarnedColour : OpenColour;
    }
    Debug::Verbose("[menu] achievement list from \"%s\"",
                   Vo::AchievementTitle(GetListedAchievement(newFirst)));
    // After a step down from item 9, item 8 shows the title item 9 had, so the focus stays on the
    // same achievement and its details remain right.
    if (FirstListItem + MiddleOffset < top->items.size())
        top->focus = top->items[FirstListItem + MiddleOffset];
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(ScrollSound, MenuSoundObject);
}

void MenuManager_::CreateResetAchievementsMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageResetAchievements;
    page.alpha = 1.0f;
    page.locked = false;
    page.defaultIndex = 1;
    Hx::GameObject* question = CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.125f),
                                                "Reset ALL Achievements?", 0, 0, 0);
    MakeLabel(question);
    Hx::GameObject* yes = AddBelow(question, "Yes", "menu_button", ResetAction, Gap);
    SetButtonScale(yes, Hx::Vec2(0.143f, 0.0325f));
    // Clearing comes before the link below, which sets this same neighbour: Up from "Yes" then
    // leads to "No" and Down from "No" to "Yes". In the other order the wrap would be lost.
    ClearNeighbour(yes, MenuButton::Up);
    Hx::GameObject* no = AddBelow(yes, "No", "menu_button", 11, Gap);
    LinkVertical(no, yes);
    MenuPage& top = *GetTopPage();
    if (inMainMenu)
        AddBlackBackground(top);
    // Item 0 is the question, so the focus starts on "Yes", matching defaultIndex.
    if (top.items.size() > 1)
        top.focus = top.items[1];
}
