/*
 * Turns a laser gate's state, timer and duration into what is seen, heard and felt.
 * UpdateLaserLook sets one beam's mesh colour, the lights and a sound parameter, and heats the
 * current car when that beam fires on it. UpdateLaserState then moves the gate on, by elapsed time
 * or by the viewer's distance. The looks have to run first: they zero the timer in Off and Fire,
 * and the state machine leaves those states without zeroing it itself. Neither function advances
 * the timer, so the caller has to.
 */
#include "gameplay/hazards/LaserState.h"

#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"

#include <algorithm>
#include <cmath>

namespace
{

// The viewer arms a gate within 200 units of it.
constexpr float ArmDistanceSq = 40000.0f;
constexpr float HeatPerSecond = 3000.0f;

struct Look
{
    Hx::Vec4 mesh;
    bool shown = true;
    // Null keeps the light's colour and changes only its strength.
    const Hx::Vec4* beamLight = nullptr;
    const Hx::Vec4* ownerLight = nullptr;
    float beamStrength = 0.0f;
    float ownerStrength = 0.0f;
    float intensity = 0.0f;
};

void SetLight(Hx::GameObject* object, const Hx::Vec4* colour, float strength)
{
    auto* light = object ? static_cast<Light*>(object->GetComponent(Light::ComponentId)) : nullptr;
    if (!light)
        return;
    const Hx::Vec4 rgb = colour ? *colour : light->GetColor();
    light->SetColor(rgb.x, rgb.y, rgb.z, strength);
}

// Looks the car up anew on each call, so the heat goes to whichever car is current and is dropped
// when there is none.
void HeatCar(float amount)
{
    Hx::GameObject* carObject = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    auto* car = carObject ? static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (car)
        car->SetHeat(car->GetHeat() + amount);
}

float FrameTime()
{
    const Hx::Core* core = Hx::Core::GetInstance();
    return core ? static_cast<float>(core->GetFrameTime()) : 0.0f;
}

} // namespace

void UpdateLaserLook(const Hx::GameObjectHandle& beamHandle, LaserState state, Hx::GameObject* owner,
                     float& timer, float duration, bool applyHits, unsigned hitMask, int beamIndex)
{
    // The flicker swings between 0 and 2, about eight times per second of timer (50 / 2 pi). It
    // and r have to be read before the timer is zeroed below.
    const float w = std::sin(50.0f * timer) + 1.0f;
    const float r = duration > 0.0f ? timer / duration : 1.0f;
    const bool hit = applyHits && state == LaserFire && (hitMask & (1u << beamIndex)) != 0;
    // Zeroed ahead of the beam check, so a beam that is gone still restarts the timer.
    if (state == LaserOff || state == LaserFire)
        timer = 0.0f;
    Hx::GameObject* beam = beamHandle.getNonConst();
    if (!beam)
        return;

    Look look;
    Hx::Vec4 colour;
    switch (state)
    {
    case LaserOff:
        look.shown = false;
        look.ownerStrength = 1.0f;
        break;
    case LaserWarmUp:
    {
        const float f = r * w;
        colour = Hx::Vec4(0.5f * f, 0.5f * f, 0.05f * f, 1.0f);
        look.mesh = Hx::Vec4(colour.x, colour.y, colour.z, 0.25f * f);
        look.beamStrength = timer;
        look.ownerStrength = timer;
        look.intensity = 0.35f * r;
        break;
    }
    case LaserCharge:
        colour = Hx::Vec4(0.5f * w, 0.5f * w, 0.05f * w, 1.0f);
        look.mesh = Hx::Vec4(colour.x, colour.y, colour.z, 0.25f * w);
        look.beamStrength = 0.75f;
        look.ownerStrength = 2.0f;
        look.intensity = 0.35f * w;
        break;
    case LaserFire:
        colour = Hx::Vec4(1.0f, 0.1f, 0.1f, 1.0f);
        look.mesh = Hx::Vec4(1.0f, 0.1f, 0.1f, 3.0f);
        look.beamStrength = hit ? 30.0f : 15.0f;
        look.ownerStrength = hit ? 5.0f : 4.0f;
        look.intensity = 1.0f;
        break;
    case LaserShutDown:
    {
        // Past the end of the phase r exceeds 1; the clamp keeps the fade from turning negative.
        const float a = std::max(0.0f, 1.0f - r);
        colour = Hx::Vec4(a, 0.1f * a, 0.1f * a, 1.0f);
        look.mesh = Hx::Vec4(a, 0.1f * a, 0.1f * a, 3.0f * a);
        look.beamStrength = 1.0f;
        look.ownerStrength = 3.0f * a;
        look.intensity = a;
        break;
    }
    }
    // In Off the pointers stay null: the lights keep their last colour while the beam's strength
    // drops to 0 and the owner's rests at 1.
    if (state != LaserOff)
        look.beamLight = look.ownerLight = &colour;

    if (auto* mesh = static_cast<RenderMesh*>(beam->GetComponent(RenderMesh::ComponentId)))
    {
        if (look.shown)
            mesh->SetColor1(look.mesh);
        mesh->visible = look.shown;
    }
    SetLight(beam, look.beamLight, look.beamStrength);
    SetLight(owner, look.ownerLight, look.ownerStrength);
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName("laser_intensity"), look.intensity,
                            Hx::GhostEngine_::SoundObjectOf(owner));
    // Each hitting beam adds its own share: a frame time of 0.02 gives 60 heat, so two beams on
    // the car add 120.
    if (hit)
        HeatCar(HeatPerSecond * FrameTime());
}

void UpdateLaserState(float& timer, LaserState& state, float& duration, Hx::GameObject* owner)
{
    // Fire is exempt from the timeout and lasts until the viewer leaves. A timed change returns at
    // once, so one call makes at most one change.
    if (state != LaserOff && state != LaserFire && timer > duration)
    {
        timer = 0.0f;
        if (state == LaserWarmUp)
        {
            state = LaserCharge;
            duration = 0.5f;
        }
        else if (state == LaserCharge)
        {
            state = LaserFire;
            duration = 3.0f;
        }
        else
        {
            state = LaserOff;
            duration = 1.0f;
        }
        return;
    }
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* viewer = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    if (!viewer || !owner)
        return;
    const float d2 = (viewer->GetTransform().GetPos() - owner->GetTransform().GetPos()).LengthSq();
    // Leaving range cuts short whatever lit state the gate is in: at 250 units d2 is 62500, above
    // 40000. A viewer who returns during shut-down has to wait for Off before the gate warms up
    // again.
    if (state != LaserOff && d2 > ArmDistanceSq)
    {
        state = LaserShutDown;
        duration = 0.1f;
    }
    else if (state == LaserOff && d2 < ArmDistanceSq)
    {
        state = LaserWarmUp;
        duration = 0.1f;
    }
}

void DestroyBeams(std::vector<Hx::GameObjectHandle>& beams)
{
    for (const Hx::GameObjectHandle& handle : beams)
        if (Hx::GameObject* beam = handle.getNonConst())
            beam->Destroy();
    beams.clear();
}
