/*
 * Builds the objects that hang on the car or follow it, and steers their look and sound from the
 * car's state. The Create methods ask the factory for objects and mostly keep handles to them; the
 * update methods resolve those handles, or look an object up by name, and skip whatever is no
 * longer there. Creation therefore has to come before an update can have any visible effect. Jets,
 * booster and wings share one pattern: an animation on their parent object is played forward or
 * backward, and for jets and booster its progress sets the strength of the flames.
 */
#include "vehicle/CarLogic.h"

#include "gamecore/IAnimationRecorder.h"
#include "gamecore/IGuiVisibility.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/animation/AnimBasic.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Light.h"
#include "graphics/components/ParticleEmitter.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/IChaseCamera.h"
#include "vehicle/IFlamePower.h"
#include "vehicle/ITrackPath.h"
#include "vehicle/TireTrailLogic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// The static cast is unchecked: it relies on T::ComponentId naming a component that really is a T.
// Null comes back for a null object, so callers can pass an unresolved handle straight in and test
// only the result.
template <typename T> T* Find(Hx::GameObject* object)
{
    return object ? static_cast<T*>(object->GetComponent(T::ComponentId)) : nullptr;
}

// An interface is wanted here, not a concrete component type, so the cast is checked at run time
// and gives null when the flame component does not implement it.
Vo::IFlamePower* FlameOf(Hx::GameObject* object)
{
    return object ? dynamic_cast<Vo::IFlamePower*>(object->GetComponent(Hx::CID_FlameLogic)) : nullptr;
}

// How far an animation has run, 0 to 1; 0 without one.
float Progress(const AnimBasic* animation)
{
    // A missing animation gets length 0, and the test on the next line then skips both the pointer
    // and the division. An animation from 2 to 6 that stands at 3 gives 0.25; one whose end equals
    // its start gives 0.
    const float length = animation ? animation->endTime - animation->startTime : 0.0f;
    return length > 0.0f ? std::clamp((animation->timeValue - animation->startTime) / length, 0.0f, 1.0f)
                         : 0.0f;
}

// Only the direction is written, not the time, so an animation turned round halfway goes back from
// where it stands. Calling it again with the same direction changes nothing, which lets the
// updates call it every frame.
void PlayAnimation(Hx::GameObject* object, bool forward)
{
    if (AnimBasic* animation = Find<AnimBasic>(object))
        animation->forward = forward;
}

double GameTime()
{
    Hx::Core* core = Hx::Core::GetInstance();
    return core ? core->GetTime() : 0.0;
}

void ShowText(Hx::GameObject* object, bool shown)
{
    if (Text* text = Find<Text>(object))
        text->drawMode = shown ? Text::DrawHud : 0;
}

// Created by name as a child of `parent` and named after its blueprint; nothing without a
// parent, so that no attachment stands loose in the world.
Hx::GameObject* CreateNamedChild(const std::string& name, Hx::GameObject* parent)
{
    Hx::GameObject* object =
        G::Factory && parent && !name.empty() ? G::Factory->CreateObject(name.c_str(), parent) : nullptr;
    // The name is what later lookups depend on: UpdatePulseLines finds the children again through
    // GetGameObject with these same names.
    if (object)
        object->NameObject(name);
    return object;
}

} // namespace

// The chase camera comes first and becomes the current camera; then the parents the jets,
// lights, children and booster hang on, and the free-standing sparks and ground marker.
void CarLogic::CreateAttachments()
{
    // With both flags clear, the first JetsOn starts the loop sounds, and a JetsOff before that
    // sends no stop for loops that never ran.
    jetsActive = false;
    jetsIdle = false;
    if (!G::Factory)
        return;
    if (Hx::GameObject* camera = G::Factory->CreateObject("ChaseCamera"))
    {
        camera->NameObject(cameraName);
        camera->Initialize(0);
        cameraObject = camera->GetHandle();
        if (Vo::IChaseCamera* chase = ChaseCamera())
        {
            chase->Reset();
            chase->SetBumperCamOffset(bumperCamPos);
        }
        if (Camera* view = Find<Camera>(camera))
            view->Activate();
    }
    else
        Debug::Log(__FILE__, __LINE__, "CarLogic::CreateAttachments",
                   "no \"ChaseCamera\" blueprint: the car drives without its camera");

    // An empty name gives a null parent, and whatever would hang on it is then skipped further
    // down. The factory needs no test in here because the method has already returned without one.
    auto createParent = [this](const std::string& name)
    { return name.empty() ? nullptr : G::Factory->CreateObject(name.c_str(), owner); };
    Hx::GameObject* boosters = createParent(boostersEmptyName);
    Hx::GameObject* wingsObject = createParent(wingsEmptyName);
    Hx::GameObject* jetsObject = createParent(jetsEmptyName);
    // This runs even when the jets' parent is null: no jet is created then, but every jet's handle
    // is still reset, so none keeps pointing at an object from an earlier call.
    for (JetEntry& jet : jets)
        CreateJetObject(jet, jetsObject);
    jetsParent = jetsObject ? jetsObject->GetHandle() : Hx::GameObjectHandle();

    // The first of each pair keeps its blueprint's place; the second goes to the right.
    for (const auto& [blueprint, rightOffset] :
         {std::pair{"CarHeadlight", rightHeadLightOffset}, std::pair{"CarLightTube", rightTubeLightOffset}})
    {
        G::Factory->CreateObject(blueprint, owner);
        if (Hx::GameObject* right = G::Factory->CreateObject(blueprint, owner))
            right->GetTransform().SetPos(rightOffset);
    }

    for (const ChildEntry& child : children)
    {
        // Kind 0 hangs the child on the booster parent, 1 on the wing parent and 2 on the car
        // itself. Any other kind, or a parent that was not created, leaves the child out.
        Hx::GameObject* parent = child.parentKind == 0   ? boosters
                                 : child.parentKind == 1 ? wingsObject
                                 : child.parentKind == 2 ? owner
                                                         : nullptr;
        if (parent)
            CreateChild(child, parent);
    }

    // CreateNamedChild would name the booster after its blueprint. It gets the fixed name
    // "CarBoosters" instead, which UpdateBoosterVisuals looks up whatever blueprint the car uses;
    // the two strings must stay the same.
    Hx::GameObject* booster =
        boosters && !boosterName.empty() ? G::Factory->CreateObject(boosterName.c_str(), boosters) : nullptr;
    if (booster)
        booster->NameObject("CarBoosters");
    boosterObject = booster ? booster->GetHandle() : Hx::GameObjectHandle();
    wingsParent = wingsObject ? wingsObject->GetHandle() : Hx::GameObjectHandle();
    boostersParent = boosters ? boosters->GetHandle() : Hx::GameObjectHandle();

    Hx::GameObject* sparks = G::Factory->CreateObject("SparkBitch");
    if (sparks)
        sparks->Initialize(0);
    sparksObject = sparks ? sparks->GetHandle() : Hx::GameObjectHandle();
    Hx::GameObject* laser = G::Factory->CreateObject("GroundLaser");
    if (laser)
        laser->Initialize(0);
    groundLaser = laser ? laser->GetHandle() : Hx::GameObjectHandle();
}

void CarLogic::CreateJetObject(JetEntry& jet, Hx::GameObject* parent)
{
    Hx::GameObject* object = CreateNamedChild(jet.objectName, parent);
    jet.jetObject = object ? object->GetHandle() : Hx::GameObjectHandle();
}

// Builds two levels: the child under the given parent, then its own children under it. If the
// child cannot be created, its children are left out too.
void CarLogic::CreateChild(const ChildEntry& child, Hx::GameObject* parent)
{
    Hx::GameObject* object = CreateNamedChild(child.objectName, parent);
    if (!object)
        return;
    for (const std::string& name : child.childNames)
        CreateNamedChild(name, object);
}

void CarLogic::CreateBackLights()
{
    backLightObjects.clear();
    if (!G::Factory)
        return;
    for (const Hx::Vec3& position : backLightPositions)
    {
        // A light that fails to be created is skipped, so backLightObjects can be shorter than
        // backLightPositions and an index in one need not match the other.
        Hx::GameObject* light = G::Factory->CreateObject("CircularSpinningLight", owner);
        if (!light)
            continue;
        light->GetTransform().SetPos(position);
        if (Light* lamp = Find<Light>(light))
        {
            // The red, green and blue set here stay for good as far as braking goes:
            // SetBrakeLights reads them back and replaces only the fourth component and the
            // attenuation.
            lamp->SetColor(0.99f, 0.15f, 0.05f, 1.0f);
            lamp->SetAttenuation(0.5f, 2.5f);
        }
        light->Initialize(0);
        backLightObjects.push_back(light->GetHandle());
    }
}

// The reset prompt is drawn right-aligned: its right edge sits at its position.
void CarLogic::CreateTrackHintTexts()
{
    if (!G::Factory)
        return;
    Hx::GameObject* wrongway = G::Factory->CreateObject("wrongway");
    if (wrongway)
        wrongway->Initialize(0);
    wrongwayObject = wrongway ? wrongway->GetHandle() : Hx::GameObjectHandle();
    Hx::GameObject* pressBack = G::Factory->CreateObject("press_back");
    if (pressBack)
    {
        if (Text* text = Find<Text>(pressBack))
        {
            // The prompt starts hidden; ShowPressBack is what turns it on, once UpdateTrackHints
            // finds the car off the track.
            text->drawMode = 0;
            text->rightAligned = true;
        }
        pressBack->Initialize(0);
    }
    pressBackObject = pressBack ? pressBack->GetHandle() : Hx::GameObjectHandle();
    // The tutorial's triggers find the prompt by this name, whatever the level.
    if (Hx::GameObject* tutorial = G::Factory->CreateObject("tutorialinfodisplay"))
    {
        tutorial->NameObject("Tutorial_Display");
        tutorial->Initialize(0);
    }
}

// Maps x linearly to brightness and reach. At x = 0 the fourth colour component is 0.6 and the
// attenuation 0.25 and 0.75; at x = 1 they are 1.9, 0.6 and 2.5. Nothing is clamped, so the caller
// decides the range of x.
void CarLogic::SetBrakeLights(float x)
{
    for (const Hx::GameObjectHandle& handle : backLightObjects)
        if (Light* lamp = Find<Light>(handle.getNonConst()))
        {
            const Hx::Vec4& colour = lamp->GetColor();
            lamp->SetColor(colour.x, colour.y, colour.z, 1.3f * x + 0.6f);
            lamp->SetAttenuation(0.35f * x + 0.25f, 1.75f * x + 0.75f);
        }
}

// In roll mode the jets push the way the player leans, growing in as their parent's animation
// runs; a side whose input rests keeps its last power (the flames fade by themselves).
void CarLogic::UpdateJets()
{
    if (!rollMode)
    {
        // The sounds are still updated after the jets are switched off, because the flames fade
        // over time and the switch-off sound is due only when a flame has nearly died.
        JetsOff();
        UpdateJetSounds();
        return;
    }
    JetsOn();
    if (const AnimBasic* animation = Find<AnimBasic>(jetsParent.getNonConst()))
    {
        // Squaring makes the thrust grow slowly at first: halfway through the animation b is 0.25,
        // so a roll input of -0.8 gives the left jets 0.2. The minus sign keeps the power
        // positive. Inputs within 0.05 of zero set nothing, and without an animation on the parent
        // no power is set at all.
        const float progress = Progress(animation);
        const float b = progress * progress;
        if (rollInput < -0.05f)
            SetLeftJets(-rollInput * b);
        else if (rollInput > 0.05f)
            SetRightJets(rollInput * b);
        const float pitch = FlightPitch();
        if (pitch < -0.05f)
            SetFrontJets(-pitch * b);
        else if (pitch > 0.05f)
            SetBackJets(pitch * b);
    }
    UpdateJetSounds();
}

void CarLogic::SetFrontJets(float value)
{
    SetJetsPower(&JetEntry::isFront, value);
}

void CarLogic::SetBackJets(float value)
{
    SetJetsPower(&JetEntry::isBack, value);
}

void CarLogic::SetLeftJets(float value)
{
    SetJetsPower(&JetEntry::isLeft, value);
}

void CarLogic::SetRightJets(float value)
{
    SetJetsPower(&JetEntry::isRight, value);
}

// The member pointer picks which side flag to test, so one loop serves all four sides. A jet may
// carry two flags, say front and left; UpdateJets sets roll before pitch, so the pitch value is
// the last one such a jet receives.
void CarLogic::SetJetsPower(bool JetEntry::*side, float value)
{
    for (const JetEntry& jet : jets)
        if (jet.*side)
            if (Vo::IFlamePower* flame = FlameOf(jet.jetObject.getNonConst()))
                flame->VSetFlamePower(value);
}

void CarLogic::JetsOn()
{
    // The direction is set on every call, but the loop sounds start only on the change from off to
    // on; without the flag they would be started again each frame.
    PlayAnimation(jetsParent.getNonConst(), true);
    if (jetsActive)
        return;
    for (const JetEntry& jet : jets)
        if (const Hx::GameObject* object = jet.jetObject.get())
            PlaySoundOn(CarSoundRole::JetsLoopStart, object);
    jetsActive = true;
    jetsIdle = false;
}

void CarLogic::JetsOff()
{
    PlayAnimation(jetsParent.getNonConst(), false);
    // Stops the loops once, on the change from on to off. The two flags are switched together, so
    // after the first start exactly one of them is set.
    if (!jetsActive || jetsIdle)
        return;
    for (const JetEntry& jet : jets)
        if (const Hx::GameObject* object = jet.jetObject.get())
            PlaySoundOn(CarSoundRole::JetsLoopStop, object);
    jetsIdle = true;
    jetsActive = false;
}

void CarLogic::UpdateJetSounds()
{
    for (JetEntry& jet : jets)
    {
        Hx::GameObject* object = jet.jetObject.getNonConst();
        const Vo::IFlamePower* flame = FlameOf(object);
        if (!flame)
            continue;
        // The power is read back from the flame, not taken from the input, because a flame goes on
        // fading after its input rests. jetSounding remembers the side of the 0.001 threshold last
        // seen, so each crossing plays one sound and a steady flame plays none.
        const float intensity = flame->VGetFlamePower();
        if (intensity < 0.001f && jet.jetSounding)
        {
            PlaySoundOn(CarSoundRole::JetOff, object);
            jet.jetSounding = false;
        }
        else if (intensity > 0.001f && !jet.jetSounding)
        {
            PlaySoundOn(CarSoundRole::JetOn, object);
            jet.jetSounding = true;
        }
        if (Light* lamp = Find<Light>(object))
        {
            const Hx::Vec4& colour = lamp->GetColor();
            // The light follows the flame at three times its power: a flame at 0.5 gives 1.5. The
            // hue is kept.
            lamp->SetColor(colour.x, colour.y, colour.z, intensity * 3.0f);
        }
    }
}

// The booster is found by its name each frame, so that a booster the level removed only
// takes its glow away; the car's own exhaust follows the boost level all the same.
void CarLogic::UpdateBoosterVisuals()
{
    Hx::GameObject* boosters = boostersParent.getNonConst();
    PlayAnimation(boosters, boosting);
    // The flame grows with the parent's animation while boosting. Once boosting ends, no power is
    // written here any more, while the animation runs backward.
    if (boosting)
        if (Vo::IFlamePower* flame = FlameOf(boosterObject.getNonConst()))
            flame->VSetFlamePower(Progress(Find<AnimBasic>(boosters)));

    // The lower half of the boost level gives no glow: 0.5 and below yield 0, 0.75 yields 0.5 and
    // 1 yields 1.
    const float glow = std::max(0.0f, (boostLevel - 0.5f) * 2.0f);
    Hx::GameObject* booster = G::Factory ? G::Factory->GetGameObject("CarBoosters") : nullptr;
    if (RenderMesh* mesh = Find<RenderMesh>(booster))
    {
        // Only the top byte, the alpha, is taken from the packed colour; the three lower bytes are
        // fixed at 255, 242 and 242. Alpha is twice the glow, so it is already full at a boost
        // level of 0.75.
        mesh->color1 = (RenderMesh::PackColor(Hx::Vec4(0.0f, 0.0f, 0.0f, 2.0f * glow)) & 0xFF000000u) |
                       255u << 16 | 242u << 8 | 242u;
        mesh->optionFlags |= RenderMesh::Option_Color1;
    }
    if (Light* lamp = Find<Light>(booster))
    {
        const Hx::Vec4& colour = lamp->GetColor();
        lamp->SetColor(colour.x, colour.y, colour.z, 1.5f * glow);
    }
    // The exhaust emitter sits on the car, not on the booster, so it needs no booster object. A
    // boost level of 0.75 gives a frequency of 400.
    if (ParticleEmitter* exhaust = Find<ParticleEmitter>(owner))
        exhaust->spawnFrequency = 800.0f * glow;
}

void CarLogic::AnimateWings(bool open)
{
    PlayAnimation(wingsParent.getNonConst(), open);
    PlayAnimation(owner, open);
    // The replay is told the direction on every call, with no check whether it changed, so this
    // method is meant for the moment the wings open or close, not for every frame.
    if (auto* recorder =
            owner ? dynamic_cast<Vo::IAnimationRecorder*>(owner->GetComponent(Hx::CID_ReplayRecorder))
                  : nullptr)
    {
        if (open)
            recorder->RecordAnimationForward();
        else
            recorder->RecordAnimationReverse();
    }
}

// The wing tips trail vapour with the speed while the wings are out.
void CarLogic::UpdateWingTrails()
{
    if (!G::Factory || wingLeftOuterName.empty() || wingRightOuterName.empty())
        return;
    ParticleEmitter* left = Find<ParticleEmitter>(G::Factory->GetGameObject(wingLeftOuterName));
    ParticleEmitter* right = Find<ParticleEmitter>(G::Factory->GetGameObject(wingRightOuterName));
    const Vo::BodyRigid* body = GetBody();
    // Both tips are changed or neither: if one emitter or the body is missing, the emission stays
    // as it was.
    if (!left || !right || !body)
        return;
    // Half the squared speed, capped at 2000, a cap reached at a speed of about 63. At speed 20, k
    // is 200: wings open beyond 0.9 emit all of it, half-open wings 100, and wings at 0.1 or less
    // nothing.
    const float k = std::min(body->GetLinearVelocity().LengthSq() * 0.5f, 2000.0f);
    const float emission = wingsOpenness > 0.9f ? k : wingsOpenness > 0.1f ? k * wingsOpenness : 0.0f;
    left->spawnFrequency = emission;
    right->spawnFrequency = emission;
}

// The lines flicker orange-red, glow near the heat limit, and flash in the pulse's colour,
// fading with its time left. Colour x time left and the glow reach past a byte (a pulse of
// 1.5 s, a glow of 50): the packing saturates them.
void CarLogic::UpdatePulseLines(float dt)
{
    // With the lines switched off the pulse's time does not run down either, so a pulse under way
    // waits and resumes.
    if (!shouldPulseLines)
        return;
    // The list is rebuilt by name on each call, so objects that have come or gone since the last
    // one are picked up or dropped.
    pulseLineObjects.clear();
    if (owner)
        pulseLineObjects.push_back(owner->GetHandle());
    if (G::Factory)
        for (const ChildEntry& child : children)
        {
            if (const Hx::GameObject* object = G::Factory->GetGameObject(child.objectName))
                pulseLineObjects.push_back(object->GetHandle());
            for (const std::string& name : child.childNames)
                if (const Hx::GameObject* object = G::Factory->GetGameObject(name))
                    pulseLineObjects.push_back(object->GetHandle());
        }
    const float t = static_cast<float>(2.0 * GameTime());
    for (const Hx::GameObjectHandle& handle : pulseLineObjects)
    {
        RenderMesh* mesh = Find<RenderMesh>(handle.getNonConst());
        if (!mesh)
            continue;
        // Drawn anew for each mesh, so the lines flicker independently. The glow is 25 less the
        // squared gap to the heat limit: 25 at the limit, 16 when 3 short of it, and 0 from a gap
        // of 5 on.
        Hx::Vec4 colour(0.95f + RandomFloat(0.0f, 0.05f), 0.01f + RandomFloat(0.0f, 0.24f), 0.01f,
                        std::max(0.0f, 25.0f - (heatMax - heat) * (heatMax - heat)));
        float width = 4.0f;
        if (pulse.timeLeft > 0.0f)
        {
            // The loop visits many meshes, but the flag lets only the first one play the sound. It
            // is cleared again when a mesh is drawn after the pulse has run out.
            if (!pulse.sounded)
            {
                PlaySound(CarSoundRole::LinePulse);
                pulse.sounded = true;
            }
            colour = Hx::Vec4(pulse.red, pulse.green, pulse.blue, pulse.glow) * pulse.timeLeft;
            width = pulse.width;
        }
        else
            pulse.sounded = false;
        mesh->color2 = RenderMesh::PackColor(colour);
        // Twice the game time, wrapped to the range 0 to 1, so the value runs through every half
        // second: at 3.3 seconds it is 0.6.
        mesh->float1 = std::fmod(t, 1.0f);
        mesh->float2 = 0.2f;
        mesh->float3 = width;
        mesh->optionFlags |= RenderMesh::Option_Color2 | RenderMesh::Option_Float1 |
                             RenderMesh::Option_Float2 | RenderMesh::Option_Float3;
    }
    // Subtracted after the loop so that all lines of one frame share the same time left. It goes
    // on below zero, which is why the test above is for more than 0.
    pulse.timeLeft -= dt;
}

// A sliding wheel lays a skid mark across its motion; every other wheel ends its mark.
void CarLogic::UpdateTireTrails(float dt)
{
    TireTrailLogic* trails = Find<TireTrailLogic>(owner);
    const Vo::ControllerCar* controller = GetController();
    const Vo::BodyRigid* body = GetBody();
    if (!trails || !controller || !body)
        return;
    for (int i = 0; i < TireTrailLogic::TrailCount; ++i)
    {
        // Trail i belongs to wheel i. On a car with fewer wheels than trails, the spare trails are
        // kept ended.
        if (i >= controller->GetWheelCount())
        {
            trails->EndTrail(i);
            continue;
        }
        const Vo::ControllerCar::Wheel& wheel = controller->GetWheel(i);
        if (!wheel.contact || wheel.gripScale >= tireSlipAmount)
        {
            trails->EndTrail(i);
            continue;
        }
        // This is the velocity of the contact point, not of the car: the turning part is added, so
        // a car spinning on the spot still leaves marks.
        const Hx::Vec3 v = body->GetLinearVelocity() + body->GetAngularVelocity().Cross(
                                                           wheel.contactPoint - body->GetWorldCenterOfMass());
        // The cross product lies in the ground and at right angles to the slide: motion (10, 0, 0)
        // on normal (0, 0, 1) gives (0, -10, 0), scaled below to (0, -1, 0). It vanishes when the
        // wheel moves straight along the normal, and the check that follows then prevents a
        // division by zero.
        const Hx::Vec3 d = v.Cross(wheel.contactNormal);
        const bool across =
            std::fabs(d.x) >= 0.0001f || std::fabs(d.y) >= 0.0001f || std::fabs(d.z) >= 0.0001f;
        const float speed = v.Length();
        // A slide at speed 5 or less adds no point but does not end the mark either, so the mark
        // can go on when the wheel speeds up. The distance passed is this frame's: speed 20 over
        // 0.02 seconds is 0.4.
        if (across && speed > 5.0f)
            trails->AddPoint(i, d * (1.0f / d.Length()), wheel.contactPoint, wheel.contactNormal, speed * dt,
                             speed);
    }
}

// The marker stands on the death plane under the car.
void CarLogic::UpdateGroundMarker()
{
    // In these states the marker stays where it last stood.
    if (carState == StateWrecked || carState == StateRespawnPrepared || carState == StateRespawn ||
        carState == StateHidden || !owner)
        return;
    if (Hx::GameObject* laser = groundLaser.getNonConst())
    {
        const Hx::Vec3 car = owner->GetTransform().GetPos();
        // Only x and y follow the car; the height is fixed, however high the car flies.
        laser->GetTransform().SetPos(Hx::Vec3(car.x, car.y, -70.0f));
    }
}

// "wrongway" shows while the car drives against the track's direction; "press_back" once it
// has left the track's corridor by more than about 70.7 (squared 5000) and stands or drives
// there. A car that is wrecked, righting itself or falling needs no reset from the player: it
// is put back or lands by itself, so the hint waits.
void CarLogic::UpdateTrackHints(const Hx::Vec3& position, const Hx::Vec3& velocity, const Hx::Vec3& forward)
{
    Hx::GameObject* wrongway = wrongwayObject.getNonConst();
    Hx::GameObject* pressBack = pressBackObject.getNonConst();
    Text* wrongwayText = Find<Text>(wrongway);
    // Both texts are needed: if either is missing, neither is touched.
    if (!wrongwayText || !Find<Text>(pressBack))
        return;
    const Vo::IGuiVisibility* gui = Vo::IGuiVisibility::GetInstance();
    if ((gui && gui->VIsGuiHidden()) || !InPlay())
    {
        ShowText(wrongway, false);
        ShowText(pressBack, false);
        return;
    }
    Hx::GameObject* track = G::Factory ? G::Factory->GetGameObject("track") : nullptr;
    const Vo::ITrackPath* path =
        track ? dynamic_cast<const Vo::ITrackPath*>(track->GetComponent(Hx::CID_TrackPath)) : nullptr;
    if (!path || carState != StateDriving)
    {
        ShowText(wrongway, false);
        ShowText(pressBack, false);
        return;
    }
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float width = graphics ? static_cast<float>(graphics->width) : 0.0f;
    const float height = graphics ? static_cast<float>(graphics->height) : 0.0f;
    const Vo::ITrackPath::Projection projection = path->ProjectPoint(position);
    const Hx::Vec3 d = path->EdgeDirection(projection.edge);
    // Motion and nose must both point against the track, so a car that merely reverses gets no
    // warning. The squared speed of 100 means faster than 10.
    if (projection.inside && velocity.LengthSq() > 100.0f && velocity.Dot(d) < -0.5f &&
        forward.Dot(d) < -0.5f)
    {
        // On a screen of 1600 by 1000 the scale is 666 and the text is placed at 533.6, 666.
        // Recomputed on each showing, so it follows a change of resolution.
        const float scale = 0.666f * height;
        wrongwayText->scale = Hx::Vec2(scale, scale);
        wrongway->GetTransform().SetPos(Hx::Vec3(0.5f * width - 0.4f * scale, scale, 0.0f));
        ShowText(wrongway, true);
    }
    else
        ShowText(wrongway, false);
    // Wheels that touch while the car still drops fast touch what it falls onto.
    const bool grounded = (WheelsTouching() > 0 && velocity.z > -5.0f) || velocity.LengthSq() < 1.0f;
    // The distance is compared squared: 80 off the corridor gives 6400 and shows the prompt, 60
    // gives 3600 and does not. A car lying almost still, slower than 1, counts as grounded even
    // with no wheel touching, as when it rests on its roof. Since "wrongway" needs the car inside
    // the corridor, the two hints never show together.
    if (!projection.inside && (position - projection.closestPoint).LengthSq() > 5000.0f && grounded)
    {
        ShowPressBack(width, height);
        return;
    }
    ShowText(pressBack, false);
}

void CarLogic::ShowPressBack(float screenWidth, float screenHeight)
{
    Hx::GameObject* pressBack = pressBackObject.getNonConst();
    Text* text = Find<Text>(pressBack);
    if (!text)
        return;
    const float scale = 0.3f * screenHeight;
    text->scale = Hx::Vec2(scale, scale);
    pressBack->GetTransform().SetPos(Hx::Vec3(0.97f * screenWidth, 0.15f * screenWidth, 0.0f));
    text->drawMode = Text::DrawHud;
    const Hx::Input_::Pad* pad = Hx::Input_::GetPad(0);
    // Chosen on every call, so the prompt changes as soon as a pad is connected or removed. Text
    // and scale are both set before Layout runs, so that it works on the current values.
    text->text = pad && pad->connected ? "Press %b to Reset" : "Press T to Reset";
    text->Layout();
    // The opacity swings between 0.5 and 1, about once a second, so the prompt pulses but never
    // disappears.
    text->color.w = static_cast<float>(0.25 * std::cos(6.0 * GameTime()) + 0.75);
}
