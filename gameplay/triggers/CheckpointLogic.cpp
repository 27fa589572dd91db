/*
 * Measures each frame where the car lies in the gate's own axes and activates the checkpoint when
 * the gate's plane is crossed inside its rectangle. `previousDistance` carries the car's side of
 * the plane from one frame to the next. `used` splits VUpdate in two: while it is false the
 * crossing is looked for, and once it is true only the mesh fade runs. ResetColor brings it back
 * to false, from VInitialize, the editor button or the reset message. VSerialize has to come
 * before VInitialize, which shows the loaded initial colour.
 */
#include "gameplay/triggers/CheckpointLogic.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/IEnumLogicMarker.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"
#include "vehicle/RespawnPoint.h"

#include <cmath>

namespace Vo
{

namespace
{

// Together these give the ghosts 1.5, 1.2, 0.9, 0.6 and 0.3 as their first Start argument and 0,
// 40, 80, 120 and 160 as their second.
constexpr int GhostCount = 5;
constexpr float GhostLifeStep = 0.3f;
constexpr float GhostSpeedStep = 40.0f;
// The gate's half width and half height at scale 1, and how far from its plane the car is
// watched.
constexpr float GateHalfWidth = 9.5f;
constexpr float GateHalfHeight = 8.25f;
constexpr float WatchDistance = 20.0f;

// Whether the blueprint's four "Float" items differ from the colour by more than 0.001.
bool DiffersFrom(const Hx::HexialValue* blueprint, const Hx::Vec4& color)
{
    const float values[4] = {color.x, color.y, color.z, color.w};
    const Hx::HexialValue* item = blueprint->getFirstChild();
    for (int i = 0; i < 4; ++i, item = item->getNext())
    {
        // Children of other types are skipped, so only the order of the "Float" items matters.
        // Running out of them counts as a difference, which makes the caller write the colour. It
        // also keeps the loop's getNext() from being called on null.
        while (item && item->getTypeName() != "Float")
            item = item->getNext();
        if (!item)
            return true;
        if (std::fabs(item->getFloat() - values[i]) > 0.001f)
            return true;
    }
    return false;
}

} // namespace

CheckpointLogic::~CheckpointLogic()
{
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, ResetCheckpointsMessageId);
}

void CheckpointLogic::VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent)
{
    if (!objectComponent || !blueprintComponent)
        return;
    // A property the blueprint does not have is not written, here and in the colour loop below.
    if (const Hx::HexialValue* flag = blueprintComponent->findChild("Resets Other Checkpoints"))
    {
        bool blueprintFlag = false;
        // readNext takes its cursor by non-const reference, so it gets a local copy with the const
        // cast off.
        Hx::HexialValue* cursor = const_cast<Hx::HexialValue*>(flag);
        Hx::HexialValue::readNext(cursor, blueprintFlag);
        if (blueprintFlag != resetsOthers)
            if (Hx::HexialValue* item = objectComponent->appendChild(Hx::HexialFloat))
                item->assignFloat(resetsOthers ? 1.0f : 0.0f, "Resets Other Checkpoints", "Float");
    }
    const struct
    {
        const char* name;
        const Hx::Vec4& color;
    } colors[] = {{"Initial Color", initialColor},
                  {"Activated Start Color", activatedStartColor},
                  {"Activated End Color", activatedEndColor}};
    for (const auto& entry : colors)
    {
        const Hx::HexialValue* blueprint = blueprintComponent->findChild(entry.name);
        if (!blueprint || !DiffersFrom(blueprint, entry.color))
            continue;
        Hx::HexialValue* item = objectComponent->appendChildOfType("Vector4");
        if (!item)
            continue;
        item->setName(entry.name);
        const float values[4] = {entry.color.x, entry.color.y, entry.color.z, entry.color.w};
        item->writeFloats(values, 4);
    }
}

void CheckpointLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitButton([](void* checkpoint) { static_cast<CheckpointLogic*>(checkpoint)->ResetColor(); },
                          "Reset This Checkpoint", this, nullptr);
    visitor->VVisitVec4(&initialColor, "Initial Color", 0, nullptr);
    // Level data keeps this colour and the next under "Activated Start Color" and "Activated End
    // Color". The names in VSerialize and VSaveToLevelLayer must agree with each other, while
    // these labels may differ.
    visitor->VVisitVec4(&activatedStartColor, "Used - Fade From Color", 0, nullptr);
    visitor->VVisitVec4(&activatedEndColor, "Used - Fade Into Color", 0, nullptr);
    visitor->VVisitBool(&resetsOthers, "Resets Other Checkpoints", nullptr);
}

void CheckpointLogic::VInitialize(int arg)
{
    if (arg)
        return;
    ResetColor();
    // A repeated VInitialize(0) resets the colour again but must not subscribe a second time. The
    // destructor relies on the same flag.
    if (!subscribed)
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &CheckpointLogic::OnResetCheckpoints,
                                                     ResetCheckpointsMessageId);
        subscribed = true;
    }
}

void CheckpointLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    // Loading also puts the running state back: the checkpoint is armed, and the car is taken to
    // be on the positive side of the plane until the first measurement.
    fadePosition = 0.0f;
    previousDistance = 10.0f;
    used = false;
    stream->Serialize(resetsOthers, "Resets Other Checkpoints", "Boolean");
    Hx::SerializeVec4(initialColor, "Initial Color", stream);
    Hx::SerializeVec4(activatedStartColor, "Activated Start Color", stream);
    Hx::SerializeVec4(activatedEndColor, "Activated End Color", stream);
    currentColor = initialColor;
}

void CheckpointLogic::VUpdate(float dt)
{
    // The car is looked up by name every frame, so no pointer to it is kept that could outlive it.
    // Without a car a running fade pauses too.
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!car || !owner)
        return;
    auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId));
    if (used)
    {
        if (fadePosition < 1.0f)
        {
            // The colour is set before the position advances, and the position counts seconds, so
            // the fade takes about one. At a steady dt of 0.25 the end colour's weight is 0.25,
            // 0.5 and 0.75, and then the mesh is left alone.
            currentColor = activatedStartColor * (1.0f - fadePosition) + activatedEndColor * fadePosition;
            if (mesh)
                mesh->SetColor1(currentColor);
            fadePosition += dt;
        }
        return;
    }
    // This must come before the measurement: the axes below are used as unit vectors, and the
    // rectangle test divides by scale.x and scale.z.
    if (!GateUsable())
        return;

    Hx::Transform& gate = owner->GetTransform();
    // The offset is projected on the gate's columns: x runs across the gate, y through it and z up
    // it. The three are still in unscaled units.
    const Hx::Vec3 apart = car->GetTransform().GetLocalPos() - gate.GetLocalPos();
    const Hx::Mtx33& axes = gate.GetOrient();
    const float x = apart.Dot(axes.GetColumn(0));
    const float y = apart.Dot(axes.GetColumn(1));
    const float z = apart.Dot(axes.GetColumn(2));
    // Only a crossing of the plane (or reaching it) counts, from either side.
    const bool crossed = std::fabs(y) <= WatchDistance && previousDistance * y <= 0.0f;
    // Stored whether or not the crossing counts. From 3 to -2 the product is -6, a crossing; if
    // the car was beside the gate then, steering behind it later does not activate it, as the sign
    // no longer changes.
    previousDistance = y;
    if (!crossed)
        return;
    const Hx::Vec3& scale = gate.GetScale();
    // Dividing by the scale brings the offset back to the gate at scale 1: at scale.x 2, an x of
    // 15 becomes 7.5 and lies within 9.5. The absolute value lets a mirrored, negative scale work
    // as well.
    if (std::fabs(x / scale.x) > GateHalfWidth || std::fabs(z / scale.z) > GateHalfHeight)
        return;
    // The fade starts afresh at every activation, also after a reset.
    fadePosition = dt;
    Activate();
}

bool CheckpointLogic::GateUsable()
{
    const Hx::Transform& gate = owner->GetTransform();
    const Hx::Vec3& scale = gate.GetScale();
    // scale.y may be 0, since nothing here divides by it. The test runs on every armed frame, so a
    // gate that becomes valid later starts working; only the warning is limited to one.
    if (RespawnPoint::Finite(gate.GetLocalPos()) && RespawnPoint::RotationLike(gate.GetOrient()) &&
        RespawnPoint::Finite(scale) && scale.x != 0.0f && scale.z != 0.0f)
        return true;
    if (!unusableReported)
    {
        unusableReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "Vo::CheckpointLogic::VUpdate",
                       "Checkpoint on object [%s] is left out: its position or scale is not finite, its "
                       "scale is 0 or its orientation is not a rotation.",
                       owner->GetName().c_str());
    }
    return false;
}

void CheckpointLogic::OnResetCheckpoints(Hx::IMessage*)
{
    ResetColor();
}

void CheckpointLogic::ResetColor()
{
    currentColor = initialColor;
    used = false;
    if (!owner)
        return;
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetColor1(currentColor);
    // The last argument is 3 here and in Activate, so between the two states only the light's
    // colour changes.
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
        light->SetColor(currentColor.x, currentColor.y, currentColor.z, 3.0f);
}

void CheckpointLogic::Activate()
{
    // This checkpoint is subscribed to the message as well. `used` is therefore set after Send, or
    // its own handler would arm it again.
    if (resetsOthers)
    {
        Hx::IMessage reset(ResetCheckpointsMessageId);
        Hx::Message_System::GetInstance()->Send(&reset);
    }
    used = true;
    if (!owner)
        return;

    Hx::Transform& gate = owner->GetTransform();
    const Hx::Vec3 forward = gate.GetOrient().GetColumn(1);
    // Ghosts are placed 0 to 4 units along the gate's column 1, whichever side the car came from.
    // One that cannot be created is skipped and the rest still appear.
    for (int i = 0; i < GhostCount && G::Factory; ++i)
    {
        Hx::GameObject* ghost = G::Factory->CreateObject("checkpoint_ghost");
        if (!ghost)
            continue;
        Hx::Transform& pose = ghost->GetTransform();
        pose.SetPos(gate.GetLocalPos() + forward * static_cast<float>(i));
        pose.SetOrient(gate.GetOrient());
        pose.SetScale(gate.GetScale());
        // The first ghost stays longest at the gate; each further one is shorter-lived and faster.
        if (auto* marker = static_cast<Hx::IEnumLogicMarker*>(ghost->GetComponent(Hx::CID_EnumLogic)))
            marker->Start(static_cast<float>(GhostCount - i) * GhostLifeStep,
                          static_cast<float>(i) * GhostSpeedStep);
        // Comes last, so that the ghost is initialized with its pose and its marker's values
        // already in place.
        ghost->Initialize(0);
    }

    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
        light->SetColor(0.1f, 1.0f, 0.25f, 3.0f);
    if (AudioLogic* audio = AudioLogic::GetInstance())
        audio->QueueAnnouncer(AnnouncerPhraseTable::EventId(AnnouncerPhraseTable::Find("Checkpoint")), 0.0f,
                              Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f), "%s", "Checkpoint");

    // Activate is public and takes no car, so it finds the car itself. Without a CarLogic the
    // gate's own effects have still happened, but no respawn point is set.
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    auto* logic = car ? static_cast<CarLogic*>(car->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (!logic)
        return;
    // Set again at every activation, so a value put in `pulseColor` beforehand is overwritten. The
    // fourth component is the glow, not an opacity.
    pulseColor = Hx::Vec4(0.2f, 1.0f, 0.3f, 50.0f);
    RespawnPoint::Set(*logic, gate.GetPos(), gate.GetOrient());
    // The engine hears the heat the checkpoint took away.
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName("heat_level"),
                            logic->GetHeatMax() > 0.0f ? logic->GetHeat() / logic->GetHeatMax() : 0.0f,
                            Hx::GhostEngine_::SoundObjectOf(car));
    // Has to follow the sound call, which reads the old heat: 30 of a maximum of 120 is sent as
    // 0.25. A maximum of 0 sends 0 instead of dividing.
    logic->SetHeat(0.0f);
    logic->pulse.red = pulseColor.x;
    logic->pulse.green = pulseColor.y;
    logic->pulse.blue = pulseColor.z;
    logic->pulse.glow = pulseColor.w;
    logic->pulse.width = 0.75f;
    logic->pulse.timeLeft = 1.5f;
}

} // namespace Vo
