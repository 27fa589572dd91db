/*
 * Builds the controls page and the idle controller picture, and updates both while they are shown.
 * The create methods push a page and store its pictures as extras; the update methods then work on
 * the page they are given. UpdateControlsPage matches pictures to buttons by position, so it
 * depends on the order in which CreateControlsMenu adds them. Sizes and positions of the pictures
 * are fractions of the back buffer.
 */
#include "frontend/MenuManager_.h"

#include "frontend/PlayerData.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuTexts.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>
#include <iterator>

namespace
{

// The pictures of the controls page, each shown while its button (items 2, 3 and 4) has the
// focus.
const char* const SchemePictures[] = {"xboxcontrols", "xboxcontrolsadvanced", "keycontrols"};
// Picture i belongs to item 2 + i, so adding an item before the scheme buttons means changing this
// and the other fixed item numbers.
constexpr size_t FirstSchemeItem = 2;
constexpr size_t MinimumButtons = 5;

Hx::Vec2 WindowSize()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]) : Hx::Vec2();
}

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

// The fourth byte of both colours: ten times the alpha, truncated.
void SetMeshAlpha(Hx::GameObject* object, float alpha)
{
    if (RenderMesh* mesh = MeshOf(object))
    {
        // An alpha of 0.55 gives 5.5, truncated to 5, so the top byte is 0x05; full alpha gives
        // 0x0A. The masks below keep the other three bytes.
        const uint32_t byte = static_cast<uint32_t>(10.0f * alpha) << 24;
        mesh->color1 = (mesh->color1 & 0x00FFFFFFu) | byte;
        mesh->color2 = (mesh->color2 & 0x00FFFFFFu) | byte;
    }
}

} // namespace

void MenuManager_::CreateControlsMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageControls;
    page.alpha = 1.0f;
    page.defaultIndex = 2;

    for (size_t i = 0; i < std::size(SchemePictures); ++i)
    {
        Hx::GameObject* picture = G::Factory ? G::Factory->CreateObject(SchemePictures[i]) : nullptr;
        if (!picture)
            continue;
        picture->Initialize(0);
        // The first picture starts visible because the focus starts on the first scheme button,
        // item 2.
        if (RenderMesh* mesh = MeshOf(picture))
            mesh->visible = i == 0;
        page.extras.push_back(picture->GetHandle());
    }

    MakeLabel(AddPageTitle(MenuTexts::ControlsButton.GetStdString()));
    Hx::GameObject* label = CreateMenuObject("menu_text", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.1f, 0.125f),
                                             MenuTexts::OptionsButton.GetStdString(), 0, 1, 0);
    MakeLabel(label);
    Hx::GameObject* gamepad =
        AddBelow(label, MenuTexts::GamepadButtonLabel.GetStdString(), "menu_button", 8, 0.007f);
    // The item above is a plain label, so the focus must not move up to it.
    ClearNeighbour(gamepad, MenuButton::Up);
    Hx::GameObject* advancedPad =
        AddBelow(gamepad, MenuTexts::AdvancedButtonLabel.GetStdString(), "menu_button", 9, 0.007f);
    Hx::GameObject* keyboard =
        AddBelow(advancedPad, MenuTexts::KeyboardButtonLabel.GetStdString(), "menu_button", 10, 0.007f);
    const Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    Hx::GameObject* advanced =
        AddBelow(keyboard, MenuTexts::UseAdvancedControlsButton.GetStdString(), "menu_toggle", 13, 0.022f);
    // PadScheme compares this toggle with the button pressed, so it has to start out equal to the
    // player's scheme.
    MakeToggle(advanced, player && player->GetControlScheme() == 1);
    Hx::GameObject* invert =
        AddBelow(advanced, MenuTexts::InvertFlightYButton.GetStdString(), "menu_toggle", 79, -0.008f);
    MakeToggle(invert, player && player->GetInvertFlightY());
    Hx::GameObject* rumble =
        AddBelow(invert, MenuTexts::ToggleRumbleButton.GetStdString(), "menu_toggle", 18, -0.008f);
    // Without player data rumble starts on, whereas the two toggles above start off.
    MakeToggle(rumble, !player || player->GetRumble());
    Hx::GameObject* back = CreateMenuObject("menu_button", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.1f, 0.03f),
                                            MenuTexts::BackButtonLabel.GetStdString(), 11, 1, 1);
    LinkVertical(rumble, back);
    // Closes the ring: going down from Back leads to the gamepad button again.
    LinkVertical(back, gamepad);

    MenuPage& top = *GetTopPage();
    if (inMainMenu)
        AddBlackBackground(top);
    if (top.items.size() > 2)
        top.focus = top.items[2];
}

// The picture of the focused scheme button shows; while the focus is elsewhere the last one
// shown stays up.
void MenuManager_::UpdateControlsPage(MenuPage& page)
{
    size_t buttons = 0;
    activeButtons.ForEach([&buttons](Hx::Component*) { ++buttons; });
    // Nothing is placed or switched until at least five buttons are active.
    if (buttons < MinimumButtons)
        return;
    const Hx::Vec2 window = WindowSize();
    for (size_t i = 0; i < std::size(SchemePictures) && i < page.extras.size(); ++i)
    {
        // A picture that could not be made leaves the backdrop in its place.
        Hx::GameObject* picture = page.extras[i].getNonConst();
        if (!picture || page.extras[i] == page.backdrop)
            continue;
        Hx::Transform& transform = picture->GetTransform();
        // Both sides come from the window's height, which keeps the picture at 4:3 in any window
        // shape. At 1280 by 720 it is 360 by 270, centred on the height at x of about 776.
        transform.SetScale(Hx::Vec3(0.5f * window.y, 0.375f * window.y, 1.0f));
        transform.SetPos(Hx::Vec3(0.6060606f * window.x, 0.5f * window.y, 0.0f));
        RenderMesh* mesh = MeshOf(picture);
        if (!mesh || page.items.size() < FirstSchemeItem + std::size(SchemePictures))
            continue;
        // With the focus on item 3, item is 1, so picture 1 is shown and the other two are hidden.
        // If nothing matches, visible is not written.
        for (size_t item = 0; item < std::size(SchemePictures); ++item)
            if (page.focus == page.items[FirstSchemeItem + item])
                mesh->visible = item == i;
    }
}

void MenuManager_::CreateControllerPictureMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageControllerPicture;
    page.alpha = 1.0f;
    page.defaultIndex = 0;
    inMainMenu = true;
    // Both flags are set and the page is pushed before the picture is made, so they hold even if
    // it cannot be created.
    idlePictureShown = true;
    Hx::GameObject* picture = G::Factory ? G::Factory->CreateObject("HudXboxJustController") : nullptr;
    if (!picture)
        return;
    const Hx::Vec2 window = WindowSize();
    Hx::Transform& transform = picture->GetTransform();
    // At 1280 by 720 this is about (1032, 130), with a square of 144 below. It is computed once,
    // so a later change of window size does not move the picture.
    transform.SetPos(Hx::Vec3(0.038f * window.y + 0.785f * window.x, 0.18f * window.y, 0.0f));
    transform.SetScale(Hx::Vec3(0.2f * window.y, 0.2f * window.y, 1.0f));
    picture->Initialize(0);
    page.extras.push_back(picture->GetHandle());
}

// The idle picture fades in and out once every pi seconds.
void MenuManager_::PulseControllerPicture(MenuPage& page)
{
    Hx::Core* core = Hx::Core::GetInstance();
    // The absolute value keeps the alpha between 0 and 1 and halves the sine's period to pi.
    // Without a core the time is 0 and everything stays faded out.
    const float s = static_cast<float>(std::fabs(std::sin(core ? core->GetTime() : 0.0)));
    for (const Hx::GameObjectHandle& extra : page.extras)
    {
        Hx::GameObject* object = extra.getNonConst();
        // Mesh and text get the same s, but the mesh byte peaks at 10 while the text's alpha
        // reaches 1. A missing object is skipped by both steps.
        SetMeshAlpha(object, s);
        if (Text* text = object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr)
            text->color = Hx::Vec4(1.0f, 1.0f, 1.0f, s);
    }
    for (const Hx::GameObjectHandle& item : page.items)
        SetMeshAlpha(item.getNonConst(), s);
}
