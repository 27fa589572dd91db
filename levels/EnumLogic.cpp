/*
 * Runs one small behaviour per marker, chosen by type, on the object that owns it. The loaders
 * fill type, time, colours and speed, activation registers the marker with the manager, and Update
 * then does one step per call. The fields change meaning with the type: time counts down for fades
 * and removals but up for the finish gate, and speed is a rate for the fades but the car's last
 * signed distance for the gate. Anything that sets time for a countdown has to set duration too,
 * since the fades divide by it.
 */
#include "levels/EnumLogic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/StreamFloat4.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/EnumLogicManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

bool HasTimeAndColors(int type)
{
    return type == EnumLogic::EL_CHECKPOINT || type == EnumLogic::EL_FADE_AND_DRIFT ||
           type == EnumLogic::EL_GROW_AND_FADE;
}

// The types whose time counts down. For these the loaders copy time to duration, so that a fade
// begins at a full share.
bool TimeIsDuration(int type)
{
    return type == EnumLogic::EL_FADE_AND_DRIFT || type == EnumLogic::EL_TIMED_REMOVAL ||
           type == EnumLogic::EL_GROW_AND_FADE;
}

} // namespace

// Values are read in stream order, so the order of the reads is part of the format. An unknown
// version returns before any read and leaves the fields unchanged.
void EnumLogic::VLoad(Data::IDataStream& stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on EnumLogic::VLoad <%u>\n", version);
        return;
    }
    unsigned readType = 0;
    stream.get(readType);
    type = static_cast<int>(readType);
    if (HasTimeAndColors(type) || type == EL_FINISH_GATE)
    {
        stream.get(time);
        Hx::StreamFloat4(stream, startColor);
        Hx::StreamFloat4(stream, endColor);
    }
    else if (type == EL_TIMED_REMOVAL)
        stream.get(time);
    if (type == EL_CHECKPOINT)
        speed = 10.0f;
    else if (type == EL_GROW_AND_FADE)
        stream.get(speed);
    if (TimeIsDuration(type))
        duration = time;
}

// By position: the type, then the values its type reads.
void EnumLogic::VSerializeIn(Hx::HexialValue* value, bool)
{
    Hx::HexialValue* cursor = value ? value->getFirstChild() : nullptr;
    if (!Hx::HexialValue::readNext(cursor, type))
        return;
    if (HasTimeAndColors(type))
    {
        if (!Hx::HexialValue::readNext(cursor, time))
            return;
        for (Hx::Vec4* color : {&startColor, &endColor})
        {
            float read[4];
            if (!cursor)
                return;
            if (Hx::HexialValue::readFloats(cursor, read, 4, "EnumLogic::VSerializeIn"))
                *color = Hx::Vec4(read[0], read[1], read[2], read[3]);
            // Moves on even when the colour could not be read: that colour keeps its old value and
            // the next one is still read from its own place.
            cursor = cursor->getNext();
        }
        if (type == EL_GROW_AND_FADE)
            Hx::HexialValue::readNext(cursor, speed);
    }
    else if (type == EL_TIMED_REMOVAL)
        Hx::HexialValue::readNext(cursor, time);
    if (TimeIsDuration(type))
        duration = time;
}

void EnumLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    time = 0.0f;
    stream->Serialize(type, "Type", "Integer");
    if (type == EL_CAR_START)
        Hx::ShowErrorBox(
            __FILE__, __LINE__,
            "CarStart is being used.  This is now deprecated!  The StartTunnel handles the car's "
            "starting position, so just don't even use CarStart anymore.");
    else if (type == EL_CHECKPOINT)
        Hx::ShowErrorBox(__FILE__, __LINE__,
                         "checkpoint is being used via EnumLogic.  This is now deprecated!  Use the "
                         "CheckpointLogic component instead of an EnumLogic EL_CHECKPOINT.");
    if (HasTimeAndColors(type))
    {
        stream->Serialize(time, "Time", "Float");
        Hx::SerializeVec4(startColor, "Start Color", stream);
        Hx::SerializeVec4(endColor, "End Color", stream);
        if (type == EL_GROW_AND_FADE)
            stream->Serialize(speed, "Speed", "Float");
    }
    else if (type == EL_TIMED_REMOVAL)
        stream->Serialize(time, "Time", "Float");
    if (TimeIsDuration(type))
        duration = time;
}

// Hands the manager a plain pointer to this marker, so VDeactivate has to take it out before the
// marker is gone.
void EnumLogic::VActivate()
{
    if (Hx::EnumLogicManager_* manager = Hx::EnumLogicManager_::GetInstance())
        manager->Add(this);
}

void EnumLogic::VDeactivate()
{
    if (Hx::EnumLogicManager_* manager = Hx::EnumLogicManager_::GetInstance())
        manager->Remove(this);
}

void EnumLogic::Start(float seconds, float newSpeed)
{
    time = seconds;
    duration = seconds;
    speed = newSpeed;
}

void EnumLogic::SetColours(const Hx::Vec4& start, const Hx::Vec4& end)
{
    startColor = start;
    endColor = end;
}

// A removal takes effect at the end of the frame, so the rest of the step still runs.
void EnumLogic::Update(float dt)
{
    if (!owner)
        return;
    switch (type)
    {
    case EL_FADE_AND_DRIFT:
    {
        if (time < 0.0f)
            owner->Destroy();
        const float r = Remaining();
        SetMeshColor(startColor * r + endColor * (1.0f - r));
        // The light's alpha starts at 3 and reaches 0 together with the mesh's fade.
        SetLightAlpha(3.0f * r);
        owner->GetTransform().TranslateLocal(Hx::Vec3(0.0f, speed * dt, 0.0f));
        time -= dt;
        break;
    }
    case EL_SPIN:
        Spin();
        break;
    case EL_TIMED_REMOVAL:
        if (time < 0.0f)
            owner->Destroy();
        time -= dt;
        break;
    case EL_GROW_AND_FADE:
    {
        if (time < 0.0f)
            owner->Destroy();
        const float r = Remaining();
        const Hx::Vec4 color = startColor * r + endColor * (1.0f - r);
        SetMeshColor(color);
        Hx::Transform& transform = owner->GetTransform();
        // Added equally to each axis, not multiplied: speed 10 over a 0.02 second step adds 0.2,
        // whatever the current scale.
        const float growth = speed * dt;
        transform.SetScale(transform.GetScale() + Hx::Vec3(growth, growth, growth));
        SetLightAlpha(color.w);
        time -= dt;
        break;
    }
    case EL_CAR_START:
        Debug::Warning(4, __FILE__, __LINE__, "EnumLogic::Update",
                       "CarStart (part of EnumLogic) is being used. Killing it without taking any action.");
        owner->Destroy();
        break;
    case EL_FINISH_GATE:
        WatchFinishGate(dt);
        break;
    case EL_SCREEN_CORNER:
        AnchorToScreenCorner();
        break;
    default:
        break;
    }
}

// The zero test prevents a division by zero. The lower clamp matters in the last update, where
// time is already negative and the colour blend would otherwise overshoot endColor.
float EnumLogic::Remaining() const
{
    if (duration == 0.0f)
        return 0.0f;
    return std::max(time / duration, 0.0f);
}

// Does nothing on an object without a render mesh, so a marker may have only a light, or neither.
void EnumLogic::SetMeshColor(const Hx::Vec4& color)
{
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetColor1(color);
}

void EnumLogic::SetLightAlpha(float alpha)
{
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
    {
        // Red, green and blue are passed back unchanged; only the alpha is replaced.
        const Hx::Vec4& color = light->GetColor();
        light->SetColor(color.x, color.y, color.z, alpha);
    }
}

// Overwritten every frame, so no collision can stop the spin.
void EnumLogic::Spin()
{
    if (auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Hx::CID_BodyRigid)))
        body->SetAngularVelocity(body->GetOrientation().GetColumn(1));
}

// The gate fires when the car crosses its X-Z plane near it, inside the window; then its mesh
// changes colour over a second.
void EnumLogic::WatchFinishGate(float dt)
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!car)
        return;
    // Time 0 means the gate has not fired, so a gate has to start with time 0 to watch the car at
    // all.
    if (time == 0.0f)
    {
        Hx::Transform& gate = owner->GetTransform();
        const Hx::Mtx33& axes = gate.GetOrient();
        // Projecting the offset on the gate's own axes makes the test work for a gate turned any
        // way: x is across it, y through its plane and z up the opening.
        const Hx::Vec3 apart = car->GetTransform().GetPos() - gate.GetPos();
        const float x = axes.GetColumn(0).Dot(apart);
        const float y = axes.GetColumn(1).Dot(apart);
        const float z = axes.GetColumn(2).Dot(apart);
        // A change of sign since the last update is a crossing: 0.6 before and -0.4 now gives
        // -0.24. A product of exactly 0 also counts.
        const bool sameSide = y * speed > 0.0f;
        // Stored before the distance test, so the side stays current while the car is far off.
        speed = y;
        if (std::fabs(y) > GateWatchDistance || sameSide)
            return;
        const Hx::Vec3& scale = gate.GetScale();
        // Dividing by the scale lets the window grow with the gate. At scale 2, a car 12 to the
        // side and 10 up gives 6 and 5, which is inside.
        if (std::fabs(x / scale.x) <= GateHalfWidth && z / scale.z >= GateBottom && z / scale.z <= GateTop)
        {
            // Leaving 0 marks the gate as fired, which prevents a second message, and starts the
            // colour change.
            time = dt;
            Vo::LevelFinishedMessage finished(true);
            finished.value = z;
            Hx::Message_System::GetInstance()->Send(&finished);
        }
    }
    else if (time < 1.0f)
    {
        // Time runs upward here, from startColor to endColor. Once it reaches 1 neither branch
        // applies, and the mesh keeps its last colour.
        SetMeshColor(startColor * (1.0f - time) + endColor * time);
        time += dt;
    }
}

// Worked out on each update, so the object follows a change of screen width or of its own scale.
// With width 1920 and scale 100 x 50, it goes to (1800, 70). Its depth is kept.
void EnumLogic::AnchorToScreenCorner()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (!graphics)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3& scale = transform.GetScale();
    const Hx::Vec3 position = transform.GetLocalPos();
    transform.SetPos(Hx::Vec3(static_cast<float>(graphics->width) - CornerMargin - scale.x,
                              scale.y + CornerMargin, position.z));
}
