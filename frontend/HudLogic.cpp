/*
 * Builds the race display's child objects and refreshes them from the car each frame. VInitialize
 * creates the children and keeps handles; the other methods look components up through those
 * handles on every call, so a missing child is simply skipped. VUpdate fits sizes to the window,
 * then passes on heat, speed and the warning's remaining time. The event listener only stores a
 * warning's text and time, and VUpdate does the showing and fading. The group flags decide which
 * texts SetHudVisible touches.
 */
#include "frontend/HudLogic.h"

#include "gamecore/CarWarningEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "graphics/materials/RenderMaterial.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "vehicle/CarLogic.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/tricks/FiniteOrZero.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// The order must match the Element constants: 0 speed unit, 1 score label, 2 score, 3 speed, 4
// timer, 5 warning. The blueprint names also become the children's object names, except for the
// warning, which VInitialize renames.
constexpr const char* ElementBlueprints[HudLogic::ElementCount] = {"hud_mph",   "hud_score", "hud_score_num",
                                                                  "hud_speed", "hud_timer", "hud_warning"};

// Members call this as ::Find, because HudLogic's own static Find hides it. The cast relies on the
// component found under T's id being a T.
template <typename T> T* Find(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<T*>(object->GetComponent(T::ComponentId)) : nullptr;
}

Hx::GameObjectHandle CreateChild(const char* blueprint, Hx::GameObject* parent, bool named)
{
    Hx::GameObject* child = G::Factory ? G::Factory->CreateObject(blueprint, parent) : nullptr;
    if (!child)
        return Hx::GameObjectHandle();
    if (named)
        child->NameObject(blueprint);
    child->Initialize(0);
    return child->GetHandle();
}

// The speed as a whole number; a speed that is not a number (a car being reset) shows 0.
std::string WholeNumber(float value)
{
    // Room for the largest float, 39 digits, with a sign and the terminator. Truncating first
    // keeps the format from rounding: 87.9 shows 87, not 88.
    char text[48];
    // Adding 0 turns a truncated -0 into 0.
    std::snprintf(text, sizeof text, "%.0f", std::trunc(Vo::FiniteOrZero(value)) + 0.0f);
    return text;
}

} // namespace

HudLogic* HudLogic::Find()
{
    return static_cast<HudLogic*>(Vo::IRaceHud::Find());
}

HudLogic::~HudLogic()
{
    // The listener captured this object's pointer, so it has to be removed before the object is
    // gone.
    if (Vo::GameEventDispatcher* events = Vo::GameEventDispatcher::GetInstance())
        events->RemoveListeners(this);
}

void HudLogic::VInitialize(int arg)
{
    if (Vo::GameEventDispatcher* events = Vo::GameEventDispatcher::GetInstance())
        events->AddListener(Vo::CarWarningEvent::Name, this,
                            [this](Vo::GameEvent* event)
                            {
                                const auto* warning = static_cast<Vo::CarWarningEvent*>(event);
                                ShowWarning(warning->text, warning->seconds);
                            });
    scoreGroupShown = timerGroupShown = speedGroupShown = true;
    ShowFrame(true);
    warningTime = -1.0f;
    heatGauge = CreateChild("hud_heat_new", owner, false);
    flame = CreateChild("hud_flame", owner, false);
    heatLines = CreateChild("hud_heatlines", owner, false);
    for (int i = 0; i < ElementCount; ++i)
        elements[i] = CreateChild(ElementBlueprints[i], owner, true);
    if (Text* speed = ::Find<Text>(elements[ElementSpeed]))
        speed->rightAligned = true;
    if (Text* warning = ::Find<Text>(elements[ElementWarning]))
        warning->centred = true;
    if (Hx::GameObject* warning = elements[ElementWarning].getNonConst())
        warning->NameObject("warning");
}

void HudLogic::SetElementText(int index, const std::string& text)
{
    if (index < 0 || index >= ElementCount)
        return;
    if (Text* element = ::Find<Text>(elements[index]))
    {
        element->text = text;
        element->Layout();
    }
}

void HudLogic::ShowWarning(const std::string& text, float seconds)
{
    // The text becomes visible in the next VUpdate that finds time left. A new warning replaces
    // both the text and the time of the current one; zero seconds or less hides it.
    SetElementText(ElementWarning, text);
    warningTime = seconds;
}

void HudLogic::SetTimerGroupShown(bool shown)
{
    timerGroupShown = shown;
    // Only the frame's picture follows here. The timer text keeps its draw mode, and the flag
    // tells SetHudVisible whether to touch it.
    if (shown != frameTimed)
        ShowFrame(shown);
}

void HudLogic::ShowFrame(bool timed)
{
    frameTimed = timed;
    auto* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr;
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!mesh || mesh->materialNames.empty() || !graphics)
        return;
    // The frame's material is the HUD's own: its picture changes nothing else. A material that
    // does not load stands in as the shared default, which keeps its own.
    Vo::RenderMaterial* material = graphics->GetMaterialLibrary().GetMaterial(mesh->materialNames.front());
    if (material->name == mesh->materialNames.front())
        material->SetTexture("Diffuse1", timed ? "hud_frame.png" : "hud_frame_untimed.png");
}

void HudLogic::SetElementVisible(int index, bool visible)
{
    if (index < 0 || index >= ElementCount)
        return;
    if (Text* element = ::Find<Text>(elements[index]))
        element->drawMode = visible ? Text::DrawHud : 0;
}

void HudLogic::SetHudVisible(bool show)
{
    for (RenderMesh* mesh : {owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr,
                             ::Find<RenderMesh>(heatGauge), ::Find<RenderMesh>(flame), ::Find<RenderMesh>(heatLines)})
        if (mesh)
            mesh->visible = show;
    // A group whose flag is off is skipped both ways, so showing the HUD again does not bring back
    // its texts.
    if (scoreGroupShown)
    {
        SetElementVisible(ElementScoreLabel, show);
        SetElementVisible(ElementScore, show);
    }
    if (speedGroupShown)
    {
        SetElementVisible(ElementSpeedUnit, show);
        SetElementVisible(ElementSpeed, show);
    }
    if (timerGroupShown)
        SetElementVisible(ElementTimer, show);
    SetElementVisible(ElementWarning, show);
    if (show)
        return;
    Hx::GameObject* wrongway = G::Factory ? G::Factory->GetGameObject("wrongway") : nullptr;
    if (Text* sign = wrongway ? static_cast<Text*>(wrongway->GetComponent(Text::ComponentId)) : nullptr)
        sign->drawMode = 0;
}

// White and half transparent while the car is cool; past the share of the maximum that
// boosting reaches in 0.75 s it turns red, pulsing at 18 radians a second, and opaque.
void HudLogic::UpdateHeatTint(float heatShare, float boostForce, float heatMultiplier)
{
    auto* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr;
    if (!mesh)
        return;
    // With a heatMultiplier of 1, a boostForce of 30 gives a threshold of 0.75 and 60 gives 0.375.
    // At 0.75, a heat share of 0.875 gives level 0.125 / 0.25 = 0.5.
    const float threshold = 0.75f / (boostForce * heatMultiplier / 30.0f);
    // A threshold of 1 or a heat that is not a number gives no level: the HUD stays cool.
    const float level = Vo::FiniteOrZero(std::max(heatShare - threshold, 0.0f) / (1.0f - threshold));
    const double clock = Hx::Core::GetInstance() ? Hx::Core::GetInstance()->GetTime() : 0.0;
    // Swings between 0 and 1 about every 0.35 s; without a Core the clock stays 0 and the pulse
    // rests at 0.5.
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(18.0 * clock));
    // Level 0 gives (1, 1, 1, 0.5). Level 0.5 gives red 0.975 and alpha 0.75, with green swinging
    // from 0.5 to 0.95 and blue from 0.5 to 0.9.
    const Hx::Vec4 tint(1.0f - 0.05f * level, 1.0f - level + 0.9f * pulse * level,
                        1.0f - level + 0.8f * pulse * level, 0.5f + 0.5f * level);
    mesh->SetColor1(tint);
    mesh->color2 = mesh->color1;
}

void HudLogic::VUpdate(float dt)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    if (owner)
    {
        Hx::Transform& transform = owner->GetTransform();
        transform.SetScaleX(w);
        transform.SetScaleY(w);
        transform.SetPos(Hx::Vec3(0.0f, 0.0f, 0.0f));
    }

    Hx::GameObject* carObject = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    const auto* car = carObject ? static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId)) : nullptr;
    // A car object without its CarLogic ends the update here, which also holds the warning's
    // countdown. With no car object the rest still runs, with a heat share of 0.
    if (carObject && !car)
        return;
    // Heat over a zero maximum is no share at all.
    const float heatShare = car ? Vo::FiniteOrZero(car->heat / car->heatMax) : 0.0f;
    // While an object named "car_cooler" exists, the tint is left alone here.
    if (car && !(G::Factory && G::Factory->GetGameObject("car_cooler")))
        UpdateHeatTint(heatShare, car->boostForce, car->heatMultiplier);

    for (const Hx::GameObjectHandle& handle : elements)
        if (Text* text = ::Find<Text>(handle))
        {
            // Rebuilt from the child's own scale each frame, so the text follows a resized window:
            // 0.05 at a width of 1280 gives 64.
            const Hx::Vec3& scale = handle.getNonConst()->GetTransform().GetScale();
            text->scale = Hx::Vec2(scale.x * w, scale.y * w);
        }

    if (car && speedGroupShown)
    {
        SetElementText(ElementSpeed,
                       WholeNumber(Vo::ControllerCar::GetCarSpeed(carObject->GetComponent(Vo::ControllerCar::ComponentId))));
        for (RenderMesh* mesh : {::Find<RenderMesh>(flame), ::Find<RenderMesh>(heatLines)})
            if (mesh)
                mesh->float1 = heatShare;
    }

    if (warningTime > 0.0f)
    {
        warningTime -= dt;
        if (Text* warning = ::Find<Text>(elements[ElementWarning]))
        {
            warning->drawMode = Text::DrawHud;
            // Opaque until 0.2 s are left, then a linear fade: 0.1 s gives 0.5. A step past zero
            // clamps to 0, and the next update hides the text.
            warning->color.w = std::clamp(5.0f * warningTime, 0.0f, 1.0f);
        }
    }
    else
        SetElementVisible(ElementWarning, false);
}
