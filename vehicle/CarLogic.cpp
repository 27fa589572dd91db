#include "vehicle/CarLogic.h"

#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"
#include "vehicle/IChaseCamera.h"
#include "vehicle/IntroCarLogic.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <algorithm>
#include <cstdio>

namespace
{

// The header's initialisers repeat these two values, but after a VSerialize of a known version it
// is these that stand.
constexpr float MinorRollFactor = 0.223f;
constexpr float MinorFlipFactor = 0.316f;

// The lookup wants a non-const pointer; the cast is kept in this one place, and the result goes
// back as const so that readers cannot change the data.
const Hx::HexialValue* FindByName(const Hx::HexialValue* start, const char* name)
{
    return Hx::HexialValue::findByName(const_cast<Hx::HexialValue*>(start), name);
}

// When the name is absent the vector keeps the value it had.
void ReadNamedVec3(const Hx::HexialValue* start, const char* name, Hx::Vec3& vector)
{
    if (const Hx::HexialValue* found = FindByName(start, name))
        vector.SerializeIn(found, false);
}

// Null when the parent is null or no child could be made, so WriteLists can nest its calls in
// plain tests.
Hx::HexialValue* AppendObject(Hx::HexialValue* parent, const char* name)
{
    Hx::HexialValue* value = parent ? parent->appendChildOfType(name) : nullptr;
    if (value)
    {
        // One string serves as both type and name: ReadLists fetches "Jets" and "Children" with
        // findChild, but "ChildNames" with findChildByTypeName.
        value->setName(name);
        value->setKind(Hx::HexialObject);
    }
    return value;
}

// The parent must not be null here, unlike in AppendObject. Content has to be a std::string to
// reach the string overload: a bare literal would convert to bool first and land in this one.
void AppendValue(Hx::HexialValue* parent, const char* name, bool content)
{
    if (Hx::HexialValue* value = parent->appendChild(Hx::HexialNull))
        value->assignBoolean(content, name, "Boolean");
}

void AppendValue(Hx::HexialValue* parent, const char* name, int content)
{
    if (Hx::HexialValue* value = parent->appendChild(Hx::HexialNull))
        value->assignInteger(content, name, "Integer");
}

void AppendValue(Hx::HexialValue* parent, const char* name, const std::string& content)
{
    if (Hx::HexialValue* value = parent->appendChild(Hx::HexialNull))
        value->assignString(content, name, "String");
}

} // namespace

// The visitor gets the addresses of the live fields. A change to the first two lasts until
// VInitialize(0) sets them back to false and 50, and one to the minor factors until the next
// VSerialize.
void CarLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&infiniteHeat, "Infinite Heat", nullptr);
    visitor->VVisitFloat(&heatMax, "Heat Max", nullptr);
    visitor->VVisitFloat(&minorRollFactor, "Minor Roll Factor", nullptr);
    visitor->VVisitFloat(&minorFlipFactor, "Minor Flip Factor", nullptr);
    visitor->VVisitFloat(&explodeShakeAmount, "Explode Shake Amount", "step = 0.002");
    visitor->VVisitFloat(&crashShakeMult, "Crash Shake Mult", "step = 0.002");
    visitor->VVisitFloat(&crashShakeMax, "Crash Shake Max", "step = 0.002");
    visitor->VVisitFloat(&steerReductionStartVelocity, "Steer Reduction Start Velocity", nullptr);
    visitor->VVisitFloat(&steerReductionFactor, "Steer Reduction Factor", nullptr);
}

void CarLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on CarLogic Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(jumpImpulse, "Jump Impulse", "Float");
    stream->Serialize(maxJumpVelocity, "Maximum Jump Velocity", "Float");
    stream->Serialize(brakeTime, "Brake Time", "Float");
    stream->Serialize(steerReductionStartVelocity, "Steer Reduction Start Velocity", "Float");
    stream->Serialize(steerReductionFactor, "Steer Reduction Factor", "Float");
    stream->Serialize(boostForce, "Boost Force", "Float");
    stream->Serialize(explodeShakeAmount, "Explode Shake Amount", "Float");
    stream->Serialize(crashShakeMult, "Crash Shake Mult", "Float");
    stream->Serialize(crashShakeMax, "Crash Shake Max", "Float");
    stream->Serialize(playEngineSoundEventName, "Play Engine Sound Event Name", "String");
    stream->Serialize(stopEngineSoundEventName, "Stop Engine Sound Event Name", "String");

    // The counted lists are positional: a level file's update by name leaves them as the
    // blueprint made them, and a second read replaces them.
    const bool lists = !stream->IsUpdating();
    // When writing, this count is the list's real size; when reading, the stream replaces it and
    // the list is then sized to match.
    int backLights = static_cast<int>(backLightPositions.size());
    stream->Serialize(backLights, "Number Of Back Lights", "Integer");
    if (stream->IsWriting())
        for (Hx::Vec3& position : backLightPositions)
            Hx::SerializeVec3(position, "Back Light Position", stream);
    else if (lists)
    {
        // A negative count becomes an empty list; without the clamp, -1 cast to size_t would ask
        // for an enormous vector. The old positions are dropped first, so a second read does not
        // append.
        backLightPositions.assign(static_cast<size_t>(std::max(backLights, 0)), Hx::Vec3());
        for (Hx::Vec3& position : backLightPositions)
            Hx::SerializeVec3(position, "Back Light Position", stream);
    }
    Hx::SerializeVec3(bumperCamPos, "BumperCamPos_", stream);
    stream->Serialize(explosionObjectName, "Explosion Object Name", "String");
    stream->Serialize(deadCarBodyName, "Dead Car Body Name", "String");
    int gibs = static_cast<int>(deadCarGibNames.size());
    stream->Serialize(gibs, "Number Of Dead Gibs", "Integer");
    if (stream->IsWriting())
        for (std::string& name : deadCarGibNames)
            stream->Serialize(name, "Dead Car Gib Name", "String");
    else if (lists)
    {
        deadCarGibNames.assign(static_cast<size_t>(std::max(gibs, 0)), std::string());
        for (std::string& name : deadCarGibNames)
            stream->Serialize(name, "Dead Car Gib Name", "String");
    }
    stream->Serialize(deadTiresName, "Dead Tires Name", "String");
    stream->Serialize(boostersEmptyName, "Boosters Empty Name", "String");
    stream->Serialize(wingsEmptyName, "Wings Empty Name", "String");
    stream->Serialize(jetsEmptyName, "Jets Empty", "String");

    if (stream->IsWriting())
        WriteLists(stream->GetCurrentValue());
    else if (lists)
        ReadLists(stream->GetCurrentValue());
    LateValues(stream);
    // Neither factor is in the data: both go back to their constants on each pass, writing
    // included, which undoes an edit made through VReflect.
    minorRollFactor = MinorRollFactor;
    minorFlipFactor = MinorFlipFactor;
}

// A group that the data holds replaces the list; one it lacks leaves the list alone.
void CarLogic::ReadLists(const Hx::HexialValue* component)
{
    if (!component || !component->isContainer())
        return;
    if (const Hx::HexialValue* list = component->findChild("Jets"); list && list->isContainer())
    {
        jets.clear();
        for (const Hx::HexialValue* entry = list->getFirstChild(); entry; entry = entry->getNext())
        {
            // A fresh entry for each element, so that no flag or name carries over from the jet
            // before it.
            JetEntry jet;
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Is Back", jet.isBack);
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Is Front", jet.isFront);
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Is Left", jet.isLeft);
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Is Right", jet.isRight);
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Name", jet.objectName);
            jets.push_back(jet);
        }
    }
    if (const Hx::HexialValue* list = component->findChild("Children"); list && list->isContainer())
    {
        children.clear();
        for (const Hx::HexialValue* entry = list->getFirstChild(); entry; entry = entry->getNext())
        {
            ChildEntry child;
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Child Of Type", child.parentKind);
            Hx::HexialValue::getNamed(entry->getFirstChild(), "Name", child.objectName);
            // The names are taken in order from each element's text; what the elements themselves
            // are called plays no part.
            if (const Hx::HexialValue* names = entry->findChildByTypeName("ChildNames"))
                for (const Hx::HexialValue* name = names->getFirstChild(); name; name = name->getNext())
                    child.childNames.push_back(name->getText());
            children.push_back(child);
        }
    }
}

// The child names go into the "ChildNames" element that reading takes them from, so that a
// written car reads back with its children.
void CarLogic::WriteLists(Hx::HexialValue* component)
{
    if (!component)
        return;
    if (Hx::HexialValue* list = AppendObject(component, "Jets"))
        for (const JetEntry& jet : jets)
            if (Hx::HexialValue* entry = AppendObject(list, "Jet"))
            {
                AppendValue(entry, "Is Back", jet.isBack);
                AppendValue(entry, "Is Front", jet.isFront);
                AppendValue(entry, "Is Left", jet.isLeft);
                AppendValue(entry, "Is Right", jet.isRight);
                AppendValue(entry, "Name", jet.objectName);
            }
    if (Hx::HexialValue* list = AppendObject(component, "Children"))
        for (const ChildEntry& child : children)
            if (Hx::HexialValue* entry = AppendObject(list, "Child"))
            {
                AppendValue(entry, "Child Of Type", child.parentKind);
                AppendValue(entry, "Name", child.objectName);
                if (Hx::HexialValue* names = AppendObject(entry, "ChildNames"))
                    for (const std::string& name : child.childNames)
                        AppendValue(names, "Child Name", name);
            }
}

// Values after the lists, which a car's data may lack: read by name, and written back so that
// a saved car keeps them.
void CarLogic::LateValues(Hx::IStream* stream)
{
    if (stream->IsWriting())
    {
        // The generic lambda lets one callback take the strings, floats and booleans alike;
        // vectors need their own, since they go through SerializeVec3.
        EachLateValue([stream](const char* name, auto& variable, const char* typeName)
                      { stream->Serialize(variable, name, typeName); },
                      [stream](const char* name, Hx::Vec3& vector)
                      { Hx::SerializeVec3(vector, name, stream); });
        return;
    }
    const Hx::HexialValue* current = stream->GetCurrentValue();
    // During an update the current value is itself where the search by name starts; otherwise it
    // is the component that holds the values, so the search starts at its first child. An empty
    // component gives null and leaves the fields alone.
    const Hx::HexialValue* first = stream->IsUpdating() || !current ? current : current->getFirstChild();
    if (!first)
        return;
    EachLateValue([first](const char* name, auto& variable, const char*)
                  { Hx::HexialValue::getNamed(first, name, variable); },
                  [first](const char* name, Hx::Vec3& vector) { ReadNamedVec3(first, name, vector); });
}

// The one table for both directions: a line added here is read and written under the same name, so
// the two cannot drift apart. The template is defined in this source file, so it can be
// instantiated only from here. The type name matters to writing alone; the reader ignores it.
template <typename Value, typename Vector> void CarLogic::EachLateValue(Value value, Vector vector)
{
    value("Booster Name", boosterName, "String");
    vector("Right Head Light Offset", rightHeadLightOffset);
    vector("Right Tube Light Offset", rightTubeLightOffset);
    value("Jump Shockwave Object Name", jumpShockwaveObjectName, "String");
    value("Play Horn Sound Event Name", playHornSoundEventName, "String");
    value("Stop Horn Sound Event Name", stopHornSoundEventName, "String");
    value("Ghost Dummy Object Name", ghostDummyObjectName, "String");
    value("Wing Left Outer Name", wingLeftOuterName, "String");
    value("Wing Right Outer Name", wingRightOuterName, "String");
    value("Should Pulse Lines", shouldPulseLines, "Boolean");
    value("Added Camera Leash Distance", addedCameraLeashDistance, "Float");
    value("Tire Slip Amount", tireSlipAmount, "Float");
    value("Intro Car Object Name", introCarObjectName, "String");
    value("Intro Camera Object Name", introCameraObjectName, "String");
    value("Finish Car Object Name", finishCarObjectName, "String");
    value("Sticky Wheel Distance", stickyWheelDistance, "Float");
    value("Heat Multiplier", heatMultiplier, "Float");
}

// Only an argument of 0 resets the car; with any other value the call changes nothing.
void CarLogic::VInitialize(int arg)
{
    if (arg)
        return;
    heatMax = 50.0f;
    cameraName = "Car Camera";
    infiniteHeat = false;
    heat = 0.0f;
    wings = false;
    boosting = false;
    // Stays locked until StartDriving releases it.
    inputLocked = true;
    boostLevel = 0.0f;
    CreateAttachments();
    smoothedSpeed = 0.0f;
    wingYawInput = rollInput = pitchInput = turnInput = gasInput = brakeInput = 0.0f;
    reverseDelayTimer = 0.0f;
    // Starts well below zero as a period of grace: it has 8.5 to climb before it passes the 1.5
    // that IsRunStalled tests.
    stuckTimer = -7.0f;
    boostHeld = false;
    jumpRequested = false;
    forwardEnabled = true;
    reverseEnabled = true;
    rollMode = false;
    rollStick = false;
    respawnOrientation = Hx::Mtx33::Identity();
    // The body's position wins over the object's, since the two can differ; with neither at hand
    // the earlier respawn position stays.
    if (Vo::BodyRigid* body = GetBody())
        respawnPosition = body->GetPosition();
    else if (owner)
        respawnPosition = owner->GetTransform().GetPos();
    airTime = 0.0f;
    wingsOpenness = 0.0f;
    wingsWereOpen = false;
    wingsToggleCooldown = 0.0f;
    CreateTrackHintTexts();
    smoothedLinearVelocity = smoothedAngularVelocity = Hx::Vec3();
    previousLinearVelocity = previousAngularVelocity = Hx::Vec3();
    timeInState = 0.0f;
    // Written directly and not through SetState, which is why the time in the state is cleared by
    // hand just before.
    carState = StateNotStarted;
    CreateBackLights();
    pulse.timeLeft = 0.0f;
    pulse.sounded = false;
    fellDeep = false;
    respawnAllowed = true;
    ResetSoundState();
    const Hx::NamedVariable* leaning =
        Hx::NamedVariables::GetInstance()->GetOrCreate("ArrowKeyLeaning", "false");
    // Either a non-zero number or the text "true" turns the option on; a variable that did not
    // exist is created as "false".
    arrowKeyLeaning = leaning && (leaning->GetInt() != 0 || leaning->GetText() == "true");
}

// This lookup and the three after it return null when the car has no owner or the owner lacks the
// component, so callers test the result. The static casts are sound only while each ComponentId
// belongs to the class it is cast to.
Vo::BodyRigid* CarLogic::GetBody() const
{
    return owner ? static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr;
}

Vo::ControllerCar* CarLogic::GetController() const
{
    return owner ? static_cast<Vo::ControllerCar*>(owner->GetComponent(Vo::ControllerCar::ComponentId))
                 : nullptr;
}

Vo::ControllerWings* CarLogic::GetWings() const
{
    return owner ? static_cast<Vo::ControllerWings*>(owner->GetComponent(Vo::ControllerWings::ComponentId))
                 : nullptr;
}

Vo::TrickSystem2* CarLogic::GetTricks() const
{
    return owner ? static_cast<Vo::TrickSystem2*>(owner->GetComponent(Vo::TrickSystem2::ComponentId))
                 : nullptr;
}

// A car without a controller counts as having no wheel on the ground.
int CarLogic::WheelsTouching() const
{
    const Vo::ControllerCar* controller = GetController();
    return controller ? controller->wheelsOnGround : 0;
}

bool CarLogic::InPlay() const
{
    return Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationPlay;
}

// The flag belongs to the caller, one for each name, and silences only the log: the lookup is
// repeated on each call, so an object that appears later is still found. A missing factory is
// reported like a missing object.
Hx::GameObject* CarLogic::FindNamed(const char* name, bool& reported) const
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(name) : nullptr;
    if (!object && !reported)
    {
        reported = true;
        Debug::Log(__FILE__, __LINE__, "CarLogic", "no object named \"%s\": the car does without it", name);
    }
    return object;
}

// Stops at zero, so cooling by more than the car holds builds up no credit against later heat.
void CarLogic::Cool(float amount)
{
    heat = std::max(0.0f, heat - amount);
}

// Bounded below only: a value above heatMax is kept as it is.
void CarLogic::SetHeat(float value)
{
    heat = std::max(0.0f, value);
}

// Heating slows near the limit. With a boostForce of 300, a multiplier of 1 and a heatMax of 50,
// the base rate is 10: up to 45 the car gains 60 per unit of time, above 45 it gains 27.5, and
// above 49.5 only 11.25.
float CarLogic::HeatRateForStep(float dt) const
{
    // CarCooler::VUpdate repeats this formula with the factor 6 at any heat, so it matches
    // boosting in the lowest band and outpaces it in the two above. Change the two together.
    const float rate = boostForce * (1.0f / 30.0f) * heatMultiplier;
    // The hottest band is tested first, because heat above 99 % would also pass the 90 % test.
    if (heat > 0.99f * heatMax)
        return dt * rate * 1.125f;
    if (heat > 0.9f * heatMax)
        return dt * rate * 2.75f;
    return dt * rate * 6.0f;
}

// Replaces a pulse that is still running, colour and time alike, and does not add to it; calling
// it each frame therefore holds the pulse at full time.
void CarLogic::StartPulse(const Hx::Vec4& colour, float time)
{
    pulse.red = colour.x;
    pulse.green = colour.y;
    pulse.blue = colour.z;
    pulse.glow = colour.w;
    pulse.width = 0.75f;
    pulse.timeLeft = time;
}

// The time is that spent in the current state, since SetState restarts it, so more than 30 in any
// one state is enough, driving included. A missing controller counts as stalled, and testing for
// it first keeps IsActive off a null pointer.
bool CarLogic::IsRunStalled() const
{
    const Vo::ControllerCar* controller = GetController();
    return timeInState > 30.0f || stuckTimer > 1.5f || carState == StateWrecked || !controller ||
           !controller->IsActive();
}

void CarLogic::EndRun()
{
    wings = false;
    SetState(StateRunOver);
    // Zero and not the -7 of a fresh start: no period of grace is given here.
    stuckTimer = 0.0f;
}

// A car that waited above the start tunnel is asleep: it wakes where its body stands.
void CarLogic::StartDriving()
{
    inputLocked = false;
    raceStarted = true;
    SleepCar(false);
    // DriveOutOfStartTunnel raised the object by 100 but left the body below. With the body at
    // height 5 and the object at 105, this brings the object back to 5.
    if (const Vo::BodyRigid* body = GetBody(); body && owner)
        owner->GetTransform().SetPos(body->GetPosition());
    SetState(StateDriving);
}

// Moves the car and closes its wings, but leaves its state, heat and input lock to the caller. The
// body and the object are both set, to the same position and orientation.
void CarLogic::PlaceAtRespawnPoint()
{
    wingsOpenness = 0.0f;
    wings = false;
    Vo::BodyRigid* body = GetBody();
    const Vo::ControllerCar* controller = GetController();
    // The car's own up axis, not the world's, so that a respawn point on a wall or a ceiling finds
    // the road beneath its wheels.
    const Hx::Vec3 roof = respawnOrientation.GetColumn(2);
    Hx::Vec3 position = respawnPosition;
    Vo::RayCastHit hit;
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    // Looks for the road up to 25 below the respawn point, along the roof axis; without a hit the
    // car is put at the point itself.
    if (physics && physics->RayCastNoDynamic(respawnPosition, roof * -25.0f,
                                             controller ? controller->GetCollider() : nullptr, hit))
    {
        float lift = 0.0f;
        if (controller)
        {
            const float mount = controller->GetWheelCount() > 0 ? controller->GetWheel(0).pos.z : 0.0f;
            // The height of the car's origin at which a wheel on its fully extended spring just
            // touches the road. With a radius of 1, a spring of 2 and a mount at 0.5, the lift is
            // 2.5. Wheel 0 stands for them all, so a car with mounts at different heights is
            // placed by that one.
            lift = controller->wheelRadius + controller->springMaxLength - mount;
        }
        position = hit.point + roof * lift;
    }
    if (body)
    {
        Hx::Quat q = Hx::Quat::FromMtx33(respawnOrientation);
        body->SetOrientation(q.NormalizeThis());
        // Both velocities are cleared, or the car would leave the respawn point with the motion it
        // had before.
        body->SetVelocity(Hx::Vec3());
        body->SetAngularVelocity(Hx::Vec3());
        body->SetPosition(position);
        // Called after the last change, so that what is saved is the new pose and not the one
        // before the move.
        body->SaveState();
    }
    if (owner)
    {
        owner->GetTransform().SetPos(position);
        owner->GetTransform().SetOrient(respawnOrientation);
    }
}

// The intro camera and the intro car come from the level and the car's data; either may be
// missing, and the real car is lifted out of the way all the same.
void CarLogic::DriveOutOfStartTunnel()
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 carPosition = transform.GetPos();
    if (Hx::GameObject* camera = introCamera.getNonConst())
        if (Camera* view = static_cast<Camera*>(camera->GetComponent(Hx::CID_Camera)))
        {
            camera->GetTransform().SetPos(carPosition + Hx::Vec3(0.0f, 0.0f, 10.0f));
            view->Activate();
            // The intro view takes over the chase camera's field of view, so that the zoom does
            // not jump between the two; without a chase camera it keeps its own.
            if (Hx::GameObject* chase = G::Factory ? G::Factory->GetGameObject(cameraName) : nullptr)
                if (const Camera* chaseView = static_cast<Camera*>(chase->GetComponent(Hx::CID_Camera)))
                    view->fieldOfView = chaseView->fieldOfView;
        }
    Hx::GameObject* introCar = G::Factory && !introCarObjectName.empty()
                                   ? G::Factory->CreateObject(introCarObjectName.c_str())
                                   : nullptr;
    if (introCar)
    {
        // Placed before Initialize, so that components which read their position while starting up
        // find the car's.
        introCar->GetTransform().SetPos(carPosition);
        introCar->GetTransform().SetOrient(transform.GetOrient());
        introCar->Initialize(0);
        tunnelCar = introCar->GetHandle();
    }
    // The body sleeps while the car waits, so that the simulation neither drops it nor moves
    // it back under the intro car.
    SleepCar(true);
    // Only the object goes up; the body stays below, and StartDriving uses it to find the way
    // back.
    transform.SetPos(transform.GetLocalPos() + Hx::Vec3(0.0f, 0.0f, 100.0f));
    if (introCar)
    {
        Hx::GameObject* startTunnel = FindNamed("StartTunnel", reportedStartTunnel);
        // Comes after Initialize, so that nothing set up there can overwrite the run's values.
        // Without a start tunnel the portal is the place where the intro car already stands.
        StartTunnelCar(*introCar,
                       startTunnel ? TunnelPortal(*startTunnel, -36.0f) : introCar->GetTransform().GetPos(),
                       0.217f, 0.0f);
    }
    PlaySoundOn(CarSoundRole::StartTunnel, introCar);
}

void CarLogic::DriveIntoEndTunnel(bool useEndTunnel)
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    // A copy and not a reference: the transform is raised below, while the old position is still
    // needed for the body.
    const Hx::Vec3 carPosition = transform.GetPos();
    Hx::GameObject* finishCar = G::Factory && !finishCarObjectName.empty()
                                    ? G::Factory->CreateObject(finishCarObjectName.c_str())
                                    : nullptr;
    if (finishCar)
    {
        finishCar->GetTransform().SetPos(carPosition);
        finishCar->GetTransform().SetOrient(transform.GetOrient());
        tunnelCar = finishCar->GetHandle();
    }
    transform.SetPos(transform.GetLocalPos() + Hx::Vec3(0.0f, 0.0f, 100.0f));
    Vo::BodyRigid* body = GetBody();
    if (body)
    {
        // The real body is out of the way before the finish car is initialised, so that the two
        // bodies do not stand in one place.
        body->SetPosition(carPosition + Hx::Vec3(0.0f, 0.0f, 100.0f));
        body->SaveState();
    }
    if (finishCar)
    {
        finishCar->Initialize(0);
        if (body)
            if (Vo::BodyRigid* finishBody =
                    static_cast<Vo::BodyRigid*>(finishCar->GetComponent(Vo::BodyRigid::ComponentId)))
            {
                // The finish car carries on at the speed of the real one. This has to come after
                // its Initialize and before the real body's velocities are cleared below.
                finishBody->SetVelocity(body->GetLinearVelocity());
                finishBody->SetAngularVelocity(body->GetAngularVelocity());
            }
    }
    if (body)
    {
        // Kept here because the body's own velocity is about to be lost, both below and in
        // PlaceAtRespawnPoint.
        finishVelocity = body->GetLinearVelocity();
        body->SetVelocity(Hx::Vec3());
        body->SetAngularVelocity(Hx::Vec3());
    }
    const Hx::Vec3 above = (body ? body->GetPosition() : carPosition) + Hx::Vec3(0.0f, 0.0f, 10.0f);
    // The tunnel is looked up only when asked for, so a finish without one does not report it as
    // missing.
    Hx::GameObject* endTunnel = useEndTunnel ? FindNamed("EndTunnel", reportedEndTunnel) : nullptr;
    const Hx::Vec3 portal = endTunnel ? TunnelPortal(*endTunnel, -37.0f) : above;
    if (Vo::IChaseCamera* chase = ChaseCamera())
    {
        // Without an end tunnel there is nothing to frame, so the camera idles. With one, the
        // portal is framed even if no finish car could be made.
        chase->SetMode(endTunnel ? Vo::IChaseCamera::ModeFrameFinish : Vo::IChaseCamera::ModeIdle);
        if (endTunnel)
        {
            if (finishCar)
                chase->AddFramingTarget(finishCar);
            chase->SetFramingPoint(portal);
        }
    }
    if (finishCar)
        StartTunnelCar(*finishCar, portal, -0.217f, 0.85f);
    // Ends the temporary lift. It must follow the handover above, since it moves the body and
    // clears its velocities; hiding comes last, or this placement would bring the car back into
    // view.
    PlaceAtRespawnPoint();
    HideCar();
    PlaySoundOn(CarSoundRole::FinishTunnel, finishCar);
}

// The portal deep inside a tunnel: `depth` along its Y axis (scaled), at its height.
Hx::Vec3 CarLogic::TunnelPortal(Hx::GameObject& tunnel, float depth)
{
    Hx::Transform& transform = tunnel.GetTransform();
    const Hx::Vec3& scale = transform.GetScale();
    // The offset is scaled first and then turned with the tunnel. A depth of -36 and a scale of
    // (1, 2, 3) give the local offset (0, -72, 3).
    return transform.GetPos() + transform.GetOrient() * Hx::Vec3(0.0f, depth * scale.y, scale.z);
}

// A dynamic cast, unlike the component lookups above: a component that does not implement the
// interface gives null here, just as a missing one does.
Vo::IChaseCamera* CarLogic::ChaseCamera() const
{
    Hx::GameObject* camera = cameraObject.getNonConst();
    return camera ? dynamic_cast<Vo::IChaseCamera*>(camera->GetComponent(Hx::CID_ChaseCameraLogic)) : nullptr;
}

// Shared by both scenes: the start passes a rate of 0.217 from progress 0, the finish -0.217 from
// 0.85. An object without the intro logic is left as it is.
void CarLogic::StartTunnelCar(Hx::GameObject& tunnelObject, const Hx::Vec3& portal, float rate,
                              float progress)
{
    if (IntroCarLogic* intro =
            static_cast<IntroCarLogic*>(tunnelObject.GetComponent(IntroCarLogic::ComponentId)))
    {
        intro->portalPoint = portal;
        intro->rate = rate;
        intro->progress = progress;
    }
}
