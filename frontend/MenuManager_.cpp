/*
 * Runs the menus as a stack of pages of which only the top one takes input. Each VUpdate steps the
 * idle timer and the buttons, turns keys, pad and mouse into a direction or a cursor, moves the
 * focus, fades the pages and lastly lets Activate run an action. mouseMode decides whether the
 * focus follows the cursor or the links between buttons. A click is armed by a press on a fully
 * shown page and acts on release, so the press that opened a page does not also act on it.
 * PushPage and PopPage hide and restore the page beneath.
 */
#include "frontend/MenuManager_.h"

#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuClock.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

namespace
{

// The menu actions in the order a frame's direction is read: left, right, down, up.
const char* const DirectionActions[] = {"MenuLeft", "MenuRight", "MenuDown", "MenuUp"};

// Seconds a direction must be held before it repeats, and below it the time that must pass between
// two repeats. Both have to be exceeded, not just reached.
constexpr float FirstRepeat = 0.3f;
constexpr float RepeatInterval = 0.05f;
// Mouse counts in one frame that wake the cursor.
constexpr int MouseWake = 2;

bool MouseMoved()
{
    return std::abs(Hx::Input_::GetMouseDeltaX()) > MouseWake ||
           std::abs(Hx::Input_::GetMouseDeltaY()) > MouseWake;
}

void ShowCursor(bool show)
{
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(show);
}

// The neighbour in that direction, passing over disabled items; null at an empty link or when
// no enabled item is met within `limit` steps (a ring of disabled items).
Hx::GameObject* EnabledNeighbour(MenuButton* from, int direction, size_t limit)
{
    // If A links right to a disabled B and B links right to C, going right from A gives C on the
    // second step. An object that is not a button is returned as it is.
    Hx::GameObject* next = from->neighbours[direction].getNonConst();
    for (size_t step = 0; next && step < limit; ++step)
    {
        MenuButton* button = MenuButton::Of(next);
        if (!button || !button->disabled)
            return next;
        next = button->neighbours[direction].getNonConst();
    }
    return nullptr;
}

} // namespace

MenuManager_* MenuManager_::instance = nullptr;

MenuManager_::MenuManager_()
{
    instance = this;
    published = this;
}

MenuManager_::~MenuManager_()
{
    // Buttons that outlive the manager must not walk into its list.
    activeButtons.Clear();
    // Only a manager that is still the registered one takes itself off, so destroying an older one
    // leaves a newer one in place.
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

void MenuManager_::VInitialize()
{
    idleTime = holdTime = repeatTime = 0.0f;
    lastToggleState = pendingFlag = inMainMenu = pauseBlocked = idlePictureShown = false;
    pendingSliderValue = 0.0f;
    pendingAction = 0;
    direction = lastHeldDirection = NoDirection;
    // In seconds. UpdateIdle also uses 30 times this value, 450 s, for pages other than the main
    // menu.
    idleLimit = 15.0f;
    const Hx::Input_::Pad* pad = Hx::Input_::GetPad(0);
    padUsedLast = pad && pad->connected;
    BindMenuInputs();
}

void MenuManager_::BindMenuInputs()
{
    using namespace Hx;
    const struct
    {
        const char* action;
        int codes[4];
    } bindings[] = {
        {"MenuLeft", {key_LEFT, xpad1_AXIS_LX_N, xpad1_DPAD_L, 0}},
        {"MenuRight", {key_RIGHT, xpad1_AXIS_LX_P, xpad1_DPAD_R, 0}},
        {"MenuDown", {key_DOWN, xpad1_AXIS_LY_N, xpad1_DPAD_D, 0}},
        {"MenuUp", {key_UP, xpad1_AXIS_LY_P, xpad1_DPAD_U, 0}},
        {"MenuClick", {key_RETURN, key_SPACE, mouse_BUTTON1, xpad1_A}},
        {"MenuStart", {xpad1_START, 0, 0, 0}},
        {"MenuBack", {xpad1_B, xpad1_BACK, key_BACK, 0}},
        // The results page's category buttons show the shoulder glyphs.
        {"Next Results Page", {xpad1_RSHOULDER, key_PAGEDOWN, 0, 0}},
        {"Prev Results Page", {xpad1_LSHOULDER, key_PAGEUP, 0, 0}},
    };
    // Each code is a further way to trigger the same action. The zeros only fill the rows up to
    // four and bind nothing.
    for (const auto& binding : bindings)
        for (int code : binding.codes)
            if (code)
                Input_::BindDigital(binding.action, code);
}

void MenuManager_::VUpdate(float gameStep)
{
    const float dt = MenuClock::Step(gameStep);
    frameTime = dt;
    // A result of 0 means no key and keeps the last answer. The comparison relies on the order of
    // the key enumeration: codes from xpad1_DPAD_U on count as the pad, lower ones as keyboard or
    // mouse.
    if (const int key = Hx::Input_::GetFirstTriggeredKey())
        padUsedLast = key >= Hx::xpad1_DPAD_U;
    UpdateIdle(dt);
    // Buttons are stepped before the page is read, so a Focus or Press given in UpdatePage reaches
    // their VUpdate in the next frame.
    activeButtons.ForEach([dt](Hx::Component* button) { static_cast<MenuButton*>(button)->VUpdate(dt); });
    if (!pages.empty())
    {
        ReadMenuDirection(dt);
        UpdatePage();
        FadeOutLowerPages(dt);
        FadeInTopPage(dt);
    }
    // Asked again because a page's behaviour may have changed the stack. Activate comes last so
    // that it works with this frame's focus and fade.
    if (!pages.empty())
        Activate();
    else
        mouseMode = false;
}

void MenuManager_::SetMouseMode(bool on)
{
    if (on != mouseMode)
        ShowCursor(on);
    mouseMode = on;
}

Hx::Vec2 MenuManager_::CursorPosition() const
{
    return Hx::Input_::GetPointerPosition();
}

MenuButton* MenuManager_::FocusedButton(MenuPage& page)
{
    return MenuButton::Of(page.focus.getNonConst());
}

void MenuManager_::ReadMenuDirection(float dt)
{
    direction = NoDirection;
    for (int d = 0; d < 4 && direction == NoDirection; ++d)
        if (Hx::Input_::GetDigitalTriggered(DirectionActions[d]))
            direction = d;
    // A key or pad direction ends mouse mode, but mouse movement in the same frame turns it on
    // again just below.
    if (mouseMode && direction != NoDirection)
        SetMouseMode(false);
    if (!mouseMode && MouseMoved())
    {
        SetMouseMode(true);
        MenuPage* top = GetTopPage();
        Hx::GameObject* focus = top ? top->focus.getNonConst() : nullptr;
        Hx::Window_* window = Hx::Window_::GetInstance();
        const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
        if (focus && window && graphics)
        {
            // The items stand in the back buffer's pixels, as the pointer does.
            const Hx::Vec3 at = focus->GetTransform().GetPos();
            // Items measure y from the bottom, the window from the top: at a height of 1080 an
            // item at y 820 puts the cursor at 259. Starting on the focused item keeps the focus
            // from jumping to wherever the pointer was left.
            const float height = graphics->backBufferSize[1];
            window->SetCursorPosition(Hx::Vec2(at.x, height - at.y - 1.0f));
        }
    }
    if (mouseMode)
        return;
    if (direction != NoDirection)
    {
        // Every new press starts the hold timing afresh.
        lastHeldDirection = NoDirection;
        return;
    }
    int held = NoDirection;
    for (int d = 0; d < 4 && held == NoDirection; ++d)
        if (Hx::Input_::GetDigital(DirectionActions[d]))
            held = d;
    // The frame after a press finds a held direction that differs from the cleared one, so both
    // timers start at 0 there. Once holdTime has passed 0.3 s, frames of 0.02 s give a repeat on
    // every third frame, at 0.06 s. With nothing held the timers run too, but the repeat then
    // yields NoDirection.
    if (held == lastHeldDirection)
    {
        holdTime += dt;
        repeatTime += dt;
    }
    else
        holdTime = repeatTime = 0.0f;
    if (holdTime > FirstRepeat && repeatTime > RepeatInterval)
    {
        repeatTime = 0.0f;
        direction = held;
    }
    lastHeldDirection = held;
}

void MenuManager_::UpdatePage()
{
    MenuPage* top = GetTopPage();
    if (!top)
        return;
    const bool clickHeld = Hx::Input_::GetDigital("MenuClick");
    if (mouseMode)
    {
        // Cleared each frame, so nothing stays focused once the cursor has left the items, and a
        // click on empty space finds no button.
        top->focus = Hx::GameObjectHandle();
        const Hx::Vec2 cursor = CursorPosition();
        // Items under the cursor take the focus in item order, so the last one wins.
        for (const Hx::GameObjectHandle& item : top->items)
        {
            MenuButton* button = MenuButton::Of(item.getNonConst());
            if (!button || button->disabled || !button->HitTest(cursor))
                continue;
            top->focus = item;
            button->Focus();
            if (clickHeld)
                button->Press();
        }
        RunPageBehaviour(*top);
        return;
    }
    // Without an enabled neighbour the focus stays where it is. A slider with no link to the left
    // or right takes the direction as a step of 0.05 instead, so 0.5 becomes 0.45 or 0.55.
    if (direction != NoDirection)
    {
        MenuButton* focused = FocusedButton(*top);
        if (!focused)
        {
            // A focus that is gone (or never was) falls back to the page's default item.
            top->focus = Hx::GameObjectHandle();
            // This uses up the direction: moving on takes another press or repeat. A default index
            // outside the items leaves the page without a focus.
            if (top->defaultIndex >= 0 && top->defaultIndex < static_cast<int>(top->items.size()))
                top->focus = top->items[top->defaultIndex];
        }
        else if (Hx::GameObject* neighbour = EnabledNeighbour(focused, direction, top->items.size()))
        {
            top->focus = neighbour->GetHandle();
            if (top->kind == PageLevelSelect)
                ShowFocusedLevelSet(neighbour);
        }
        else if (focused->kind == MenuButton::KindSlider && !focused->neighbours[direction].get())
        {
            // Every item that way being disabled keeps the focus; an empty link moves a slider.
            if (direction == MenuButton::Left)
                focused->SetSliderValue(focused->sliderValue - 0.05f);
            else if (direction == MenuButton::Right)
                focused->SetSliderValue(focused->sliderValue + 0.05f);
        }
    }
    if (MenuButton* focused = FocusedButton(*top))
    {
        focused->Focus();
        // MenuStart counts as a click only in the main menu, the same rule Activate uses when it
        // runs the action on release.
        if (clickHeld || (Hx::Input_::GetDigital("MenuStart") && inMainMenu))
            focused->Press();
    }
    // Runs after the focus is settled, as in the mouse branch, so the page's own code sees this
    // frame's focus.
    RunPageBehaviour(*top);
}

void MenuManager_::RunPageBehaviour(MenuPage& top)
{
    switch (top.kind)
    {
    case PageLevelSelect:
        UpdateLevelSelectPage(top);
        break;
    case PageVehicleSelect:
        UpdateVehicleSelectMenu();
        break;
    case PageResults:
        UpdateResultsPage();
        break;
    case PageNameEntry:
        UpdateNameEntry();
        break;
    case PageAchievements:
        UpdateAchievementDetails();
        ColourAchievementList();
        break;
    case PageFriendGroupEntry:
        UpdateFriendGroupEntry();
        break;
    case PageControls:
        UpdateControlsPage(top);
        break;
    case PageControllerPicture:
        PulseControllerPicture(top);
        break;
    case PageUpload:
        UpdateUploadStatus();
        break;
    case PageGhostDownload:
        UpdateDownloadStatus();
        break;
    case PageScoreDownload:
        UpdateScoreDownload();
        break;
    default:
        break;
    }
}

void MenuManager_::FadeInTopPage(float dt)
{
    MenuPage* top = GetTopPage();
    if (!top)
        return;
    // A rate of 8 per second brings a new page to full in 0.125 s, during which Activate arms
    // nothing.
    if (top->alpha < 1.0f)
        top->alpha = std::min(1.0f, top->alpha + 8.0f * dt);
    for (const Hx::GameObjectHandle& item : top->items)
        if (MenuButton* button = MenuButton::Of(item.getNonConst()))
            button->SetAlpha(top->alpha);
    // Set on each frame, so drawMode cannot be used to keep one of these texts hidden while its
    // page is on top.
    for (const Hx::GameObjectHandle& extra : top->extras)
        if (Hx::GameObject* object = extra.getNonConst())
            if (Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId)))
                text->drawMode = Text::DrawHud;
}

void MenuManager_::FadeOutLowerPages(float dt)
{
    // Comparing i + 1 leaves out the top page and is also right for an empty stack, where size() -
    // 1 would wrap around.
    for (size_t i = 0; i + 1 < pages.size(); ++i)
    {
        MenuPage& page = pages[i];
        // A page that comes back to the top has to be fully shown for a frame again before it
        // takes a click.
        page.settled = false;
        if (page.alpha > 0.0f)
            page.alpha = std::max(0.0f, page.alpha - 5.0f * dt);
        for (const Hx::GameObjectHandle& item : page.items)
            if (MenuButton* button = MenuButton::Of(item.getNonConst()))
                button->SetAlpha(page.alpha);
        for (const Hx::GameObjectHandle& extra : page.extras)
            if (Hx::GameObject* object = extra.getNonConst())
                if (Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId)))
                    text->drawMode = 0;
    }
}

void MenuManager_::Activate()
{
    MenuPage* top = GetTopPage();
    if (!top)
        return;
    const bool shown = top->alpha >= 1.0f && top->opacity >= 1.0f;
    // True only if the page was fully shown in the previous frame as well, since settled still
    // holds that frame's result; it is updated on the next line.
    const bool settled = top->settled && shown;
    top->settled = shown;
    if (settled && Hx::Input_::GetDigitalTriggered("MenuClick"))
        top->clickArmed = true;
    if (settled && inMainMenu && Hx::Input_::GetDigitalTriggered("MenuStart"))
        top->startArmed = true;
    // The release counts only after a press on this same page. A button held down while the page
    // opened is let go here without effect.
    const bool clicked = top->clickArmed && Hx::Input_::GetDigitalReleased("MenuClick");
    const bool started = top->startArmed && Hx::Input_::GetDigitalReleased("MenuStart") && inMainMenu;
    MenuButton* focused = FocusedButton(*top);
    if ((clicked || started) && focused && !focused->disabled)
    {
        top->clickArmed = top->startArmed = false;
        // Stored before the action runs, so that the action can read the toggle's state from here.
        if (focused->kind == MenuButton::KindToggle)
            lastToggleState = focused->ToggleValue();
        // The action may replace the whole stack: nothing of the page is touched after it.
        if (focused->kind != MenuButton::KindSlider && focused->action <= LastActionCode)
            DoAction(focused->action);
        return;
    }
    if (settled && Hx::Input_::GetDigitalTriggered("MenuBack"))
        top->backArmed = true;
    if (top->backArmed && Hx::Input_::GetDigitalReleased("MenuBack"))
    {
        // Disarmed before the action, because the page may no longer exist after it.
        top->backArmed = false;
        DoAction(11);
        return;
    }
    // Reached only in frames where neither a click nor a back press has acted; until then the
    // request waits. The flag is cleared first, so the action may set a new request.
    if (pendingFlag)
    {
        pendingFlag = false;
        if (pendingAction <= LastActionCode)
            DoAction(pendingAction);
    }
}

void MenuManager_::UpdateIdle(float dt)
{
    MenuPage* top = GetTopPage();
    if (!top || !inMainMenu)
        return;
    if (MouseMoved())
    {
        idleTime = 0.0f;
        SetMouseMode(true);
    }
    // Any released key ends the idle time, and on the controller picture it also closes the page.
    // Moving the mouse restarts the timer but leaves the picture up. The return matters because
    // the action may have removed the page that top points to.
    if (Hx::Input_::GetFirstReleasedKey() != 0)
    {
        idleTime = 0.0f;
        if (top->kind == PageControllerPicture)
        {
            idlePictureShown = false;
            DoAction(11);
        }
        return;
    }
    idleTime += dt;
    if (idleTime <= idleLimit)
        return;
    SetMouseMode(false);
    // With the limit at 15 s the main menu gives way to the controller picture after that time,
    // while another page is left only after 450 s without input.
    if (top->kind == PageMainMenu)
        CreateControllerPictureMenu();
    else if (idleTime > 30.0f * idleLimit && !idlePictureShown)
    {
        idleTime = 0.0f;
        DoAction(11);
    }
}

void MenuManager_::LinkHorizontal(Hx::GameObject* left, Hx::GameObject* right)
{
    MenuButton* a = MenuButton::Of(left);
    MenuButton* b = MenuButton::Of(right);
    if (!a || !b)
        return;
    // Both directions are set together, so the focus can go back the way it came. Other buttons
    // that still link to either of these are not changed.
    a->neighbours[MenuButton::Right] = right->GetHandle();
    b->neighbours[MenuButton::Left] = left->GetHandle();
}

void MenuManager_::LinkVertical(Hx::GameObject* upper, Hx::GameObject* lower)
{
    MenuButton* a = MenuButton::Of(upper);
    MenuButton* b = MenuButton::Of(lower);
    if (!a || !b)
        return;
    a->neighbours[MenuButton::Down] = lower->GetHandle();
    b->neighbours[MenuButton::Up] = upper->GetHandle();
}

void MenuManager_::ClearNeighbour(Hx::GameObject* object, int direction)
{
    // Cuts the link one way only; the former neighbour still leads back here. The range check
    // keeps NoDirection and the like from indexing outside the four links.
    if (MenuButton* button = MenuButton::Of(object); button && direction >= 0 && direction < 4)
        button->neighbours[direction] = Hx::GameObjectHandle();
}

void MenuManager_::SetButtonScale(Hx::GameObject* object, const Hx::Vec2& scale)
{
    if (MenuButton* button = MenuButton::Of(object))
        button->scale = scale;
}

void MenuManager_::ShrinkButton(Hx::GameObject* object)
{
    // Works on the current scale, so calling it twice gives 0.64 of the original size.
    if (MenuButton* button = MenuButton::Of(object))
        button->scale = button->scale * 0.8f;
}

void MenuManager_::MakeLabel(Hx::GameObject* object)
{
    if (MenuButton* button = MenuButton::Of(object))
        button->kind = MenuButton::KindLabel;
}

void MenuManager_::MakeToggle(Hx::GameObject* object, bool on)
{
    if (MenuButton* button = MenuButton::Of(object))
    {
        button->kind = MenuButton::KindToggle;
        button->value = on ? 1.0f : 0.0f;
    }
}

void MenuManager_::SetTopPageColor(const Hx::Vec4& rgba)
{
    MenuPage* top = GetTopPage();
    if (!top)
        return;
    // The opacity is kept apart from the page's own fade in alpha, and Activate wants both at 1.
    // Only the items are coloured below; the extras keep their colour.
    top->opacity = rgba.w;
    for (const Hx::GameObjectHandle& item : top->items)
    {
        Hx::GameObject* object = item.getNonConst();
        if (!object)
            continue;
        if (Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId)))
            text->color = rgba;
        if (RenderMesh* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)))
            mesh->color1 = mesh->color2 = RenderMesh::PackColor(rgba);
    }
}

void MenuManager_::PulseText(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    Text* text = object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
    if (!text)
        return;
    Hx::Core* core = Hx::Core::GetInstance();
    const double t = core ? core->GetTime() : 0.0;
    // Swings between 0.35 and 1 about every 1.57 s and mixes white with green: at 1 the colour is
    // (0.1, 0.95, 0.1), at 0.35 it is (0.685, 0.9825, 0.685). Without a core the time stays 0 and
    // the text keeps the middle tone, 0.675.
    const float a = static_cast<float>(0.35 + 0.65 * (std::sin(4.0 * t) + 1.0) * 0.5);
    const float redBlue = 1.0f - a + 0.1f * a;
    text->color = Hx::Vec4(redBlue, 1.0f - a + 0.95f * a, redBlue, 1.0f);
}

MenuPage& MenuManager_::PushPage()
{
    // Only the page on top needs covering, since those further down were covered when it was
    // opened. Use the returned reference only until the stack changes again.
    if (!pages.empty())
        Cover(pages.back());
    pages.emplace_back();
    return pages.back();
}

void MenuManager_::PopPage()
{
    if (pages.empty())
        return;
    pages.pop_back();
    if (!pages.empty())
        Uncover(pages.back());
}

// The renderer draws the HUD's meshes by their material, not by page, and every text over all
// of them: a page under another would show its pictures and buttons through the backdrop of
// the page on top and print its texts over it. So from the moment another page opens over it,
// a page draws nothing but its own backdrop, whatever its fade.
void MenuManager_::Cover(MenuPage& page)
{
    if (page.covered)
        return;
    page.covered = true;
    const auto hide = [&page](Hx::GameObject* object)
    {
        if (!object)
            return;
        RenderMesh* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
        // Only what is visible now is hidden and noted, so Uncover does not reveal a mesh that its
        // page had hidden itself. An object listed twice is noted once, because the second pass
        // finds it hidden already.
        if (mesh && mesh->visible && object->GetHandle() != page.backdrop)
        {
            mesh->visible = false;
            page.hiddenMeshes.push_back(object->GetHandle());
        }
        Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId));
        if (text && text->drawMode != 0)
        {
            text->drawMode = 0;
            page.hiddenTexts.push_back(object->GetHandle());
        }
    };
    for (const Hx::GameObjectHandle& item : page.items)
    {
        hide(item.getNonConst());
        // The knob is an object of its own and not reached through the item, so it has to be
        // hidden separately.
        if (MenuButton* button = MenuButton::Of(item.getNonConst()))
            hide(button->knob.getNonConst());
    }
    for (const Hx::GameObjectHandle& extra : page.extras)
        hide(extra.getNonConst());
}

void MenuManager_::Uncover(MenuPage& page)
{
    if (!page.covered)
        return;
    page.covered = false;
    // Goes through the noted handles and not the items; an object destroyed in the meantime gives
    // null and is skipped.
    for (const Hx::GameObjectHandle& handle : page.hiddenMeshes)
        if (Hx::GameObject* object = handle.getNonConst())
            if (RenderMesh* mesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)))
                mesh->visible = true;
    for (const Hx::GameObjectHandle& handle : page.hiddenTexts)
        if (Hx::GameObject* object = handle.getNonConst())
            if (Text* text = static_cast<Text*>(object->GetComponent(Text::ComponentId)))
                text->drawMode = Text::DrawHud;
    // Emptied so that the next Cover starts a new record and old handles are not shown again.
    page.hiddenMeshes.clear();
    page.hiddenTexts.clear();
}
