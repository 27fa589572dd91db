/*
 * Runs a menu item from registration to drawing. Activation puts the button on the menu manager's
 * active list; each update then places it, writes its state into the mesh colours and lets the
 * highlight fade. Focus and Press raise the highlight and value that the update shows and decays,
 * so an item stays lit only while Focus is repeated. Sliders also hand their value and action to
 * the manager through its pending fields. Positions are kept with y up, in pixels derived from the
 * window height.
 */
#include "frontend/menus/MenuButton.h"

#include "audio/GhostEngine_.h"
#include "frontend/MenuManager_.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint32_t FocusSound = 0x190A15F4;
// The grey of a disabled item's text and plate.
constexpr float DisabledGrey = 0.4f;
constexpr Snd::GameObjectId GlobalSoundObject = 100;

double ClockSeconds()
{
    Hx::Core* core = Hx::Core::GetInstance();
    return core ? core->GetTime() : 0.0;
}

// The cast is unchecked: it relies on the component registered under T's id really being a T.
template <typename T> T* Find(Hx::GameObject* object)
{
    return object ? static_cast<T*>(object->GetComponent(T::ComponentId)) : nullptr;
}

} // namespace

// Takes the button off the manager's list, which would otherwise keep a pointer to a destroyed
// object.
MenuButton::~MenuButton()
{
    VDeactivate();
}

MenuButton* MenuButton::Of(Hx::GameObject* object)
{
    return Find<MenuButton>(object);
}

void MenuButton::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&scale.x, "ButtonSclX", " step = 0.001 ");
    visitor->VVisitFloat(&scale.y, "ButtonSclY", " step = 0.001 ");
    visitor->VVisitFloat(&offset.x, "ButtonOffX", " step = 0.001 ");
    visitor->VVisitFloat(&offset.y, "ButtonOffY", " step = 0.001 ");
    visitor->VVisitInt(&snapModeX, "SnapModeX", nullptr);
    visitor->VVisitInt(&snapModeY, "SnapModeY", nullptr);
}

void MenuButton::VInitialize(int)
{
    anchorX = anchorY = knob = Hx::GameObjectHandle();
    for (Hx::GameObjectHandle& neighbour : neighbours)
        neighbour = Hx::GameObjectHandle();
    lastFrame = -1;
    highlight = value = sliderValue = 0.0f;
    kind = KindButton;
    focusSoundPlayed = false;
    Hx::GameObject* root = G::Factory ? G::Factory->GetGameObject("mb") : nullptr;
    // Mode 3 on x anchors both axes to the root object, mode 3 on y just that axis. For modes 4
    // and 5 an anchor left empty here must be assigned later; until then LayoutAxis leaves that
    // axis where it is.
    if (root && snapModeX == 3)
        anchorX = anchorY = root->GetHandle();
    if (root && snapModeY == 3)
        anchorY = root->GetHandle();
}

void MenuButton::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(snapModeX, "SnapEnumX", "Integer");
    stream->Serialize(snapModeY, "SnapEnumY", "Integer");
}

void MenuButton::VActivate()
{
    // The link test keeps a button that is already listed from being added twice, for example when
    // it is awakened while active.
    if (MenuManager_* menus = MenuManager_::GetInstance(); menus && !systemLink.IsLinked())
        menus->activeButtons.PushBack(this);
}

void MenuButton::VDeactivate()
{
    if (MenuManager_* menus = MenuManager_::GetInstance())
        menus->activeButtons.Remove(this);
}

void MenuButton::VUpdate(float dt)
{
    Layout();
    UpdateLook();
    // Decays after the look is written, so a fresh focus is drawn at full strength for a frame.
    // From 1.0 the highlight takes 0.2 seconds to die away, and only then can the focus sound play
    // again.
    highlight -= 5.0f * dt;
    if (highlight < 0.0f)
    {
        highlight = 0.0f;
        focusSoundPlayed = false;
    }
    // Only a plain button's press flash fades; a toggle's value is its state and must persist.
    if (kind == KindButton)
        value = std::max(0.0f, value - 5.0f * dt);
}

void MenuButton::Layout()
{
    Hx::Core* core = Hx::Core::GetInstance();
    const int frame = core ? core->GetFrameNumber() : 0;
    if (frame == lastFrame || !owner)
        return;
    // Marked before the anchors are visited, so buttons anchored to each other in a ring end the
    // recursion instead of looping forever. It also spares an anchor shared by several items from
    // being placed again in the same frame.
    lastFrame = frame;
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics)
        return;
    const float width = graphics->backBufferSize[0];
    const float height = graphics->backBufferSize[1];
    // Both axes take the window height as their unit; the width serves only to find the centre and
    // far edge on x.
    LayoutAxis(0, snapModeX, anchorX, width, height);
    LayoutAxis(1, snapModeY, anchorY, height, height);

    Hx::Transform& transform = owner->GetTransform();
    // The scale is a half extent: with a 1080 pixel window, a scale.y of 0.05 gives 54, an item
    // 108 pixels high.
    transform.SetScale(Hx::Vec3(scale.x * height, scale.y * height, transform.GetScaleZ()));
    if (Text* text = Find<Text>(owner))
    {
        const float sx = transform.GetScaleX();
        const float sy = transform.GetScaleY();
        // Both text factors come from the height, so a wide plate does not stretch its letters.
        text->scale = Hx::Vec2(9.0f * sy, 9.0f * sy);
        if (kind == KindToggle)
        {
            text->centred = false;
            text->offset.x = sy - sx;
            // A long caption is narrowed to end half a height inside the plate's right edge.
            const float room = 2.0f * sx - 1.5f * sy;
            if (text->width * text->scale.x > room && text->width > 0.0f && room > 0.0f)
                text->scale.x = room / text->width;
        }
        else
            text->centred = true;
        text->offset.y = sy * 0.642857f;
    }
}

// Finds the item's centre on one axis. Mode 0 counts from the window's middle, 1 inward from the
// left or bottom edge, 2 inward from the right or top edge, and 3 to 5 from an anchor button. In
// modes 1 and 2 the item's own half size is added, so the offset is the gap to its near edge: at
// height 1080, offset 0.02 and scale 0.05 put the centre at 75.6 and the edge at 21.6.
void MenuButton::LayoutAxis(int axis, int mode, const Hx::GameObjectHandle& anchor, float windowSize,
                            float height)
{
    Hx::Transform& transform = owner->GetTransform();
    Hx::Vec3 position = transform.GetLocalPos();
    float& at = axis == 0 ? position.x : position.y;
    const float own = axis == 0 ? scale.x : scale.y;
    const float shift = axis == 0 ? offset.x : offset.y;
    switch (mode)
    {
    case 0:
        at = windowSize * 0.5f + shift * height;
        break;
    case 1:
        at = (shift + own) * height;
        break;
    case 2:
        at = windowSize - (shift + own) * height;
        break;
    case 3:
    case 4:
    case 5:
    {
        Hx::GameObject* reference = anchor.getNonConst();
        MenuButton* referenceButton = Of(reference);
        if (!referenceButton)
            return;
        // The anchor is laid out first, so a chain is placed from its root in one frame.
        referenceButton->Layout();
        const Hx::Vec3 anchorPosition = reference->GetTransform().GetPos();
        const float anchorAt = axis == 0 ? anchorPosition.x : anchorPosition.y;
        const float anchorScale = axis == 0 ? referenceButton->scale.x : referenceButton->scale.y;
        // Mode 3 measures between centres; 4 (left or below) and 5 (right or above) measure
        // between facing edges. Two items of scale 0.1 with offset 0.02 end up 0.22 heights apart,
        // leaving a gap of 0.02.
        if (mode == 3)
            at = anchorAt + shift * height;
        else if (mode == 4)
            at = anchorAt - (anchorScale + shift + own) * height;
        else
            at = anchorAt + (anchorScale + shift + own) * height;
        break;
    }
    default:
        return;
    }
    transform.SetPos(position);
}

void MenuButton::UpdateLook()
{
    RenderMesh* mesh = Find<RenderMesh>(owner);
    if (mesh && scale.y != 0.0f)
    {
        const float aspect = scale.x / scale.y;
        // Swings between 0.35 and 1.0, so a focused item dims but does not go dark.
        const float pulse = static_cast<float>((std::sin(2.5 * ClockSeconds()) + 1.0) * 0.5 * 0.65 + 0.35);
        // Red and green pass on the plate's proportions and add up to 1: an aspect of 8 gives 0.75
        // and 0.25. At 2 both formulas agree, so there is no jump.
        const float red = aspect < 2.0f ? 0.0f : (aspect - 2.0f) / aspect;
        const float green = aspect < 2.0f ? 1.0f : 2.0f / aspect;
        mesh->color2 = RenderMesh::PackColor(Hx::Vec4(red, green, pulse * highlight, value));
    }
    if (RenderMesh* knobMesh = Find<RenderMesh>(knob.getNonConst()))
        knobMesh->color2 = RenderMesh::PackColor(Hx::Vec4(0.0f, 1.0f, highlight, value));
    if (!disabled)
        return;
    // Greyed every frame, over any page colour a level gives: only the fade's alpha stays.
    if (mesh)
        mesh->color1 =
            (mesh->color1 & 0xFF000000u) |
            (RenderMesh::PackColor(Hx::Vec4(DisabledGrey, DisabledGrey, DisabledGrey, 0.0f)) & 0x00FFFFFFu);
    if (Text* text = Find<Text>(owner))
        text->color = Hx::Vec4(DisabledGrey, DisabledGrey, DisabledGrey, text->color.w);
}

bool MenuButton::ToggleValue()
{
    if (value < 0.5f)
    {
        value = 1.0f;
        return true;
    }
    value = 0.0f;
    return false;
}

// Tests against the transform that the last Layout left, with its scale as half extents; a cursor
// exactly on the border counts as outside.
bool MenuButton::HitTest(const Hx::Vec2& cursor)
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!owner || !graphics)
        return false;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    // Flips the cursor to the y-up layout: in a 1080 pixel window, row 0 becomes 1079.
    const float upward = graphics->backBufferSize[1] - cursor.y - 1.0f;
    return std::fabs(cursor.x - position.x) < transform.GetScaleX() &&
           std::fabs(upward - position.y) < transform.GetScaleY();
}

// Can be called every frame: the sound plays on the first call and stays silent until VUpdate has
// let the highlight run out.
void MenuButton::Focus()
{
    highlight = 1.0f;
    if (focusSoundPlayed)
        return;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(FocusSound, GlobalSoundObject);
    focusSoundPlayed = true;
}

// A toggle or a label does nothing here; a toggle changes through ToggleValue. A slider jumps to
// the cursor only in mouse mode.
void MenuButton::Press()
{
    if (kind == KindButton)
        value = 1.0f;
    else if (kind == KindSlider)
    {
        MenuManager_* menus = MenuManager_::GetInstance();
        if (menus && menus->mouseMode)
            FollowMouse(menus->CursorPosition());
    }
}

void MenuButton::SetSliderValue(float newValue)
{
    sliderValue = std::clamp(newValue, 0.0f, 1.0f);
    if (Hx::GameObject* knobObject = knob.getNonConst())
    {
        Hx::Transform& transform = knobObject->GetTransform();
        // Maps 0..1 to -0.9..0.9, with 0.5 in the middle; MakeSlider places the knob by the same
        // formula.
        transform.SetPosX(sliderValue * 1.8f - 0.9f);
    }
    if (MenuManager_* menus = MenuManager_::GetInstance())
    {
        // The manager has a single pending slot, so a later change overwrites an earlier one.
        menus->pendingSliderValue = sliderValue;
        menus->pendingAction = action;
        menus->pendingFlag = true;
    }
}

void MenuButton::FollowMouse(const Hx::Vec2& cursor)
{
    if (!owner || scale.x == 0.0f)
        return;
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float height = graphics ? graphics->backBufferSize[1] : 0.0f;
    if (height <= 0.0f)
        return;
    const float x = owner->GetTransform().GetPos().x;
    // 1.1 lets the ends be reached a little inside the bar's edges.
    SetSliderValue((cursor.x - x) / (2.0f * scale.x * height) * 1.1f + 0.5f);
}

void MenuButton::MakeSlider(float start)
{
    // Set directly rather than through SetSliderValue, so building a page queues no action.
    // Nothing clamps it here: the caller must pass 0..1.
    sliderValue = start;
    kind = KindSlider;
    Hx::GameObject* knobObject = G::Factory ? G::Factory->CreateObject("menu_slider", owner) : nullptr;
    if (!knobObject)
        return;
    knob = knobObject->GetHandle();
    Hx::Transform& transform = knobObject->GetTransform();
    transform.SetScale(Hx::Vec3(0.07f, 1.0f, 1.0f));
    transform.SetPos(Hx::Vec3(start * 1.8f - 0.9f, 0.0f, 0.0f));
    knobObject->Initialize(0);
}

// Changes only the alpha of the plate, caption and knob and keeps their colours. UpdateLook
// preserves this alpha when it greys a disabled item, so such items still fade with the page.
void MenuButton::SetAlpha(float alpha)
{
    if (RenderMesh* mesh = Find<RenderMesh>(owner))
    {
        Hx::Vec4 color = RenderMesh::UnpackColor(mesh->color1);
        color.w = alpha;
        mesh->SetColor1(color);
    }
    if (Text* text = Find<Text>(owner))
        text->color.w = alpha;
    if (RenderMesh* knobMesh = Find<RenderMesh>(knob.getNonConst()))
    {
        Hx::Vec4 color = RenderMesh::UnpackColor(knobMesh->color1);
        color.w = alpha;
        knobMesh->SetColor1(color);
    }
}
