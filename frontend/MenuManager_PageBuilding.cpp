/*
 * Makes and removes the objects a menu page is built from. CreateMenuObject is the base: it always
 * adds to the top page, and the Add helpers call it and then anchor and link the new item to a
 * reference item. A page holds handles in two lists, `items` for menu objects and `extras` for the
 * rest, and DestroyPage goes through both. Callers rely on the order of creation, because they
 * find items by index.
 */
#include "frontend/MenuManager_.h"

#include "frontend/AchievementDisplayComponent.h"
#include "frontend/menus/MenuButton.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

namespace
{

// The title's x offset for the window's shape r = H / W: the known shapes have their own,
// any other follows the line through them.
float TitleOffsetX(float ratio)
{
    const struct
    {
        float ratio;
        float offset;
    } shapes[] = {{0.5625f, -0.625f}, {0.625f, -0.535f}, {0.75f, -0.4f}, {0.8f, -0.36f}};
    // The table has to be tried before the line, which meets it only at 0.5625: for 0.75 the line
    // gives -0.4375, the table -0.4.
    for (const auto& shape : shapes)
        if (std::fabs(ratio - shape.ratio) <= 0.0001f)
            return shape.offset;
    // 1366 by 768 is about 0.56223, outside the tolerance around 0.5625, and so gets about -0.6253
    // from here.
    return ratio - 1.1875f;
}

void DestroyObject(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    if (object && G::Factory)
        G::Factory->DestroyGameObject(object);
}

} // namespace

// Returns null, with nothing added to the page, when there is no factory, no page, or no usable
// object. Position, text and action are all set before Initialize runs.
Hx::GameObject* MenuManager_::CreateMenuObject(const char* blueprint, const Hx::Vec2& scale,
                                               const Hx::Vec2& offset, const std::string& text, int action,
                                               int snapX, int snapY)
{
    MenuPage* top = GetTopPage();
    Hx::GameObject* object = G::Factory && top ? G::Factory->CreateObject(blueprint) : nullptr;
    if (!object)
        return nullptr;
    MenuButton* button = MenuButton::Of(object);
    // The object is on no page list yet, so DestroyPage would never reach it; it has to be
    // destroyed here.
    if (!button)
    {
        G::Factory->DestroyGameObject(object);
        return nullptr;
    }
    button->scale = scale;
    button->offset = offset;
    button->action = action;
    button->snapModeX = snapX;
    button->snapModeY = snapY;
    if (Text* label = static_cast<Text*>(object->GetComponent(Text::ComponentId)))
    {
        label->text = text;
        label->Layout();
    }
    // The place in this list is the index that `defaultIndex` and other lookups by number use, so
    // a new item belongs after those found that way.
    top->items.push_back(object->GetHandle());
    object->Initialize(0);
    button->disabled = !IsActionAvailable(action);
    return object;
}

// The item takes the reference's scale, and `gap` becomes its vertical offset from the reference
// it is anchored to. A reference without a MenuButton gives null, which lets a chain of calls fail
// quietly.
Hx::GameObject* MenuManager_::AddBelow(Hx::GameObject* reference, const std::string& text,
                                       const char* blueprint, int action, float gap)
{
    MenuButton* anchor = MenuButton::Of(reference);
    if (!anchor)
        return nullptr;
    Hx::GameObject* object =
        CreateMenuObject(blueprint, anchor->scale, Hx::Vec2(0.0f, gap), text, action, 3, 4);
    if (MenuButton* button = MenuButton::Of(object))
    {
        button->anchorX = button->anchorY = reference->GetHandle();
        LinkVertical(reference, object);
    }
    return object;
}

Hx::GameObject* MenuManager_::AddAbove(Hx::GameObject* reference, const std::string& text, int action)
{
    MenuButton* anchor = MenuButton::Of(reference);
    if (!anchor)
        return nullptr;
    Hx::GameObject* object =
        CreateMenuObject("menu_button", anchor->scale, Hx::Vec2(0.0f, 0.007f), text, action, 3, 5);
    if (MenuButton* button = MenuButton::Of(object))
    {
        button->anchorX = button->anchorY = reference->GetHandle();
        // The new item is the upper one, so it comes first, the reverse of AddBelow.
        LinkVertical(object, reference);
    }
    return object;
}

Hx::GameObject* MenuManager_::AddRightOf(Hx::GameObject* reference, const std::string& text,
                                         const char* blueprint, int action, float gap)
{
    MenuButton* anchor = MenuButton::Of(reference);
    if (!anchor)
        return nullptr;
    Hx::GameObject* object =
        CreateMenuObject(blueprint, anchor->scale, Hx::Vec2(gap, 0.0f), text, action, 5, 3);
    if (MenuButton* button = MenuButton::Of(object))
    {
        button->anchorX = button->anchorY = reference->GetHandle();
        LinkHorizontal(reference, object);
    }
    return object;
}

Hx::GameObject* MenuManager_::AddLeftOf(Hx::GameObject* reference, const std::string& text, int action,
                                        float gap)
{
    MenuButton* anchor = MenuButton::Of(reference);
    if (!anchor)
        return nullptr;
    Hx::GameObject* object =
        CreateMenuObject("menu_button", anchor->scale, Hx::Vec2(gap, 0.0f), text, action, 4, 3);
    if (MenuButton* button = MenuButton::Of(object))
    {
        button->anchorX = button->anchorY = reference->GetHandle();
        // The new item stands on the left, so it goes first here, unlike in AddRightOf.
        LinkHorizontal(object, reference);
    }
    return object;
}

Hx::GameObject* MenuManager_::AddPageTitle(const std::string& text)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float width = graphics ? graphics->backBufferSize[0] : 0.0f;
    // Width is 0 without a renderer, so this test guards both the division and the pointer. For
    // 1280 by 720 the ratio is 0.5625 and the title's x offset -0.625.
    const float ratio = width > 0.0f ? graphics->backBufferSize[1] / width : 0.0f;
    Hx::GameObject* title = CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f),
                                             Hx::Vec2(TitleOffsetX(ratio), 0.43f), text, 0, 0, 0);
    MakeLabel(title);
    return title;
}

void MenuManager_::AddBlackBackground(MenuPage& page)
{
    Hx::GameObject* square = G::Factory ? G::Factory->CreateObject("HudBlackSquare") : nullptr;
    if (!square)
        return;
    Hx::Transform& transform = square->GetTransform();
    transform.SetPos(Hx::Vec3(5000.0f, 5000.0f, -40.0f));
    transform.SetScale(Hx::Vec3(80000.0f, 80000.0f, 1.0f));
    square->Initialize(0);
    // The entry in `extras` is what gets the square destroyed with the page; `backdrop` is a
    // second handle to the same object. CreateNameEntryMenu also expects the square to be the last
    // extra.
    page.extras.push_back(square->GetHandle());
    page.backdrop = square->GetHandle();
}

// Leaves the page itself in place with its old handles, so the caller must drop it. The page kinds
// named below pop one banner offset each; a page that calls PushPopupOffset has to be among them,
// or its offset stays.
void MenuManager_::DestroyPage(MenuPage& page)
{
    // Handles of objects already gone elsewhere resolve to nothing and are skipped.
    for (const Hx::GameObjectHandle& item : page.items)
        DestroyObject(item);
    for (const Hx::GameObjectHandle& extra : page.extras)
        DestroyObject(extra);
    // The main menu's offset stays until the banner goes with its level.
    if (page.kind == PagePause || page.kind == PageResults || page.kind == PageLevelSelect ||
        page.kind == PageAchievements)
        if (Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get())
            banner->PopOffset();
    NoteTransferPageGone(page);
}

// The shift is a fraction of the window's width: 0.25 at 1280 pixels moves the banner by 320.
// Without a renderer a zero offset is still pushed, so the later pop has its match.
void MenuManager_::PushPopupOffset(float widthFraction)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float width = graphics ? graphics->backBufferSize[0] : 0.0f;
    if (Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get())
        banner->PushOffset(Hx::Vec3(widthFraction * width, 0.0f, 0.0f));
}

void MenuManager_::ClearAllMenus()
{
    for (MenuPage& page : pages)
        DestroyPage(page);
    // Only after every page has released its objects, since the handles to them go with the list.
    pages.clear();
}
