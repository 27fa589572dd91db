/*
 * Keeps an object's place relative to its parent and turns it into a world matrix and motion at
 * each update. The setters for position, scale and orientation change local fields and raise
 * invalid; UpdateSelf takes the displacement since the last update, and UpdateWorld then composes
 * the matrix and starts a new rotation sum. Two parents can take part: the explicit one from
 * SetParent and the transform of the owner's parent object. Composition reads their stored world
 * matrices, so they have to be updated first.
 */
#include "hexmoor/objects/Transform.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/Transformer_.h"

#include <algorithm>
#include <cmath>

namespace Hx
{

namespace
{

constexpr float MaxTurnAngle = 10.0f;

Vec3 Translation(const Mtx44& m)
{
    return Vec3(m.m[3], m.m[7], m.m[11]);
}

} // namespace

// Cuts both ends of the explicit links: the parent drops this transform from its list, and the
// children lose their pointer to it.
Transform::~Transform()
{
    SetParent(nullptr);
    for (Transform* child : explicitChildren)
        child->parentTransform = nullptr;
}

void Transform::VRegisterProperties()
{
    CreateRTTIInfo(typeid(Transform).name());
    AddGetter("&Transform::GetPosX", &Transform::GetPosX);
    AddSetter("&Transform::SetPosX", &Transform::SetPosX);
    AddGetter("&Transform::GetPosY", &Transform::GetPosY);
    AddSetter("&Transform::SetPosY", &Transform::SetPosY);
    AddGetter("&Transform::GetPosZ", &Transform::GetPosZ);
    AddSetter("&Transform::SetPosZ", &Transform::SetPosZ);
    AddGetter("&Transform::GetScaleX", &Transform::GetScaleX);
    AddSetter("&Transform::SetScaleX", &Transform::SetScaleX);
    AddGetter("&Transform::GetScaleY", &Transform::GetScaleY);
    AddSetter("&Transform::SetScaleY", &Transform::SetScaleY);
    AddGetter("&Transform::GetScaleZ", &Transform::GetScaleZ);
    AddSetter("&Transform::SetScaleZ", &Transform::SetScaleZ);
    AddGetter("&Transform::GetRotateX", &Transform::GetRotateX);
    AddSetter("&Transform::SetRotateX", &Transform::SetRotateX);
    AddGetter("&Transform::GetRotateY", &Transform::GetRotateY);
    AddSetter("&Transform::SetRotateY", &Transform::SetRotateY);
    AddGetter("&Transform::GetRotateZ", &Transform::GetRotateZ);
    AddSetter("&Transform::SetRotateZ", &Transform::SetRotateZ);
}

void Transform::VLoad(Data::IDataStream& stream, unsigned)
{
    // Values land here first, so short data leaves the transform untouched: 3 for position, 3 for
    // scale, 9 for orientation.
    float values[15];
    bool all = true;
    // The read stands left of && so that it still runs after an earlier failure.
    for (float& value : values)
        all = stream.get(value) && all;
    if (!all)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::Transform::VLoad",
                       "The text data holds fewer than the 15 numbers of a Transform; it keeps its values.");
        return;
    }
    position = Vec3(values[0], values[1], values[2]);
    scale = Vec3(values[3], values[4], values[5]);
    std::copy(values + 6, values + 15, orient.m);
    invalid = true;
}

void Transform::VStreamOut(Data::IDataStream& stream)
{
    const float values[] = {position.x, position.y, position.z, scale.x, scale.y, scale.z};
    for (const float& value : values)
        stream.write(value);
    for (const float& value : orient.m)
        stream.write(value);
}

// Puts three sibling elements in the order position, scale, orientation, which the positional
// branch of VSerializeIn relies on. A value that is no container yet is made an object first.
HexialValue* Transform::VSerializeOut(HexialValue* container, bool)
{
    if (!container || container->isAttribute())
        return nullptr;
    if (!container->isContainer())
        container->setKind(HexialObject);
    HexialValue* value = container->appendChild(HexialNull);
    WriteVec3Element(value, position, "position");
    value = value->insertAfter(HexialNull);
    WriteVec3Element(value, scale, "scale");
    value = value->insertAfter(HexialNull);
    WriteMtx33Element(value, orient, "orientation");
    return value->insertAfter(HexialKindOfThis);
}

void Transform::VSerializeIn(HexialValue* value, bool byName)
{
    if (byName)
    {
        ReadVec3Element(value, "position", position);
        ReadVec3Element(value, "scale", scale);
        ReadMtx33Element(value, orient);
    }
    else
    {
        HexialValue* cursor = value;
        // The chain stops at the first element that fails, so the fields after it keep their
        // values.
        ReadVec3Element(&cursor, position) && ReadVec3Element(&cursor, scale) &&
            ReadMtx33Element(&cursor, orient);
    }
    invalid = true;
}

void Transform::VReflect(ReflectionVisitorInterface* visitor)
{
    visitor->VVisitVec3(&position, "position", 0, nullptr);
    visitor->VVisitVec3(&scale, "scale", 0, nullptr);
    visitor->VVisitMtx33(&orient, "orientation", nullptr);
}

void Transform::VInitialize(int)
{
    // Cleared before UpdateWorld, which for a child object builds the new velocity and rotation
    // from the old ones.
    velocity.ZeroThis();
    rotation.ZeroThis();
    prevRotation.ZeroThis();
    invalid = true;
    UpdateWorld();
}

void Transform::VSerialize(IStream* stream, unsigned)
{
    SerializeVec3(position, "position", stream);
    SerializeVec3(scale, "scale", stream);
    SerializeMtx33(orient, "orientation", stream);
    if (!stream->IsWriting())
        invalid = true;
}

void Transform::VActivate()
{
    if (Transformer_* transformer = Transformer_::GetInstance())
        transformer->Add(this);
}

void Transform::VDeactivate()
{
    if (Transformer_* transformer = Transformer_::GetInstance())
        transformer->Remove(this);
}

Transform* Transform::ObjectParentTransform() const
{
    GameObject* parent = owner ? owner->GetParent() : nullptr;
    return parent ? &parent->GetTransform() : nullptr;
}

// Follows object parents only and reads their local fields, so a move shows before the next
// update. A parent at (10, 0, 0) with identity orientation and a child at (1, 2, 0) give (11, 2,
// 0).
Vec3 Transform::GetPos()
{
    Vec3 result;
    const Transform* current = this;
    while (const Transform* parent = current->ObjectParentTransform())
    {
        result += parent->orient * current->position;
        current = parent;
    }
    result += current->position;
    worldPosition = result;
    return result;
}

void Transform::SetPos(const Vec3& p)
{
    position = p;
    invalid = true;
}

void Transform::SetPosX(float v)
{
    position.x = v;
    invalid = true;
}

void Transform::SetPosY(float v)
{
    position.y = v;
    invalid = true;
}

void Transform::SetPosZ(float v)
{
    position.z = v;
    invalid = true;
}

void Transform::TranslateLocal(const Vec3& v)
{
    position += orient * v;
    invalid = true;
}

void Transform::SetScale(const Vec3& s)
{
    scale = s;
    invalid = true;
}

void Transform::SetScaleX(float v)
{
    scale.x = v;
    invalid = true;
}

void Transform::SetScaleY(float v)
{
    scale.y = v;
    invalid = true;
}

void Transform::SetScaleZ(float v)
{
    scale.z = v;
    invalid = true;
}

void Transform::SetOrient(const Mtx33& m)
{
    orient = m;
    invalid = true;
}

void Transform::OrthogonalizeOrient()
{
    orient.OrthogonalizeThis();
    rotationCount = 0;
}

Mtx33 Transform::GetWorldOrient() const
{
    Mtx33 result = orient;
    // Multiplying on the left puts the outermost parent first: grandparent * parent * own.
    for (const Transform* parent = ObjectParentTransform(); parent; parent = parent->ObjectParentTransform())
        result = parent->orient * result;
    return result;
}

// Turns by the difference to the last angle set: going from 0.5 to 0.8 turns by 0.3. The
// orientation is not rebuilt from three angles, so the order of calls across axes matters.
void Transform::SetRotateX(float angle)
{
    RotateLocalXRad(angle - rotateX);
    rotateX = angle;
}

void Transform::SetRotateY(float angle)
{
    RotateLocalYRad(angle - rotateY);
    rotateY = angle;
}

void Transform::SetRotateZ(float angle)
{
    RotateLocalZRad(angle - rotateZ);
    rotateZ = angle;
}

void Transform::AddRotation(const Vec3& axisTimesAngle, unsigned count)
{
    rotation += axisTimesAngle;
    rotationCount += count;
    invalid = true;
}

void Transform::RotateLocalXRad(float angle)
{
    // Multiplying on the right turns about the object's own X axis. The turn leaves that axis in
    // place, so column 0 can be read afterwards.
    orient = orient * Mtx33::RotateX(angle);
    AddRotation(orient.GetColumn(0) * angle, 1);
}

void Transform::RotateLocalYRad(float angle)
{
    orient = orient * Mtx33::RotateY(angle);
    AddRotation(orient.GetColumn(1) * angle, 1);
}

void Transform::RotateLocalZRad(float angle)
{
    orient = orient * Mtx33::RotateZ(angle);
    AddRotation(orient.GetColumn(2) * angle, 1);
}

void Transform::RotateGlobalXRad(float angle)
{
    // Multiplying on the left turns about the parent space's X axis instead.
    orient = Mtx33::RotateX(angle) * orient;
    AddRotation(Vec3(angle, 0.0f, 0.0f), 1);
}

void Transform::RotateGlobalYRad(float angle)
{
    orient = Mtx33::RotateY(angle) * orient;
    AddRotation(Vec3(0.0f, angle, 0.0f), 1);
}

void Transform::RotateGlobalZRad(float angle)
{
    orient = Mtx33::RotateZ(angle) * orient;
    AddRotation(Vec3(0.0f, 0.0f, angle), 1);
}

void Transform::RotateGlobalXRad(float angle, const Vec3& pivot)
{
    const Mtx33 r = Mtx33::RotateX(angle);
    // The pivot is in the same space as position. A half turn of (0, 2, 0) about the pivot (0, 1,
    // 0) flips the offset to (0, -1, 0) and ends at the origin.
    position = r * (position - pivot) + pivot;
    RotateGlobalXRad(angle);
}

void Transform::RotateGlobalYRad(float angle, const Vec3& pivot)
{
    const Mtx33 r = Mtx33::RotateY(angle);
    position = r * (position - pivot) + pivot;
    RotateGlobalYRad(angle);
}

void Transform::RotateGlobalZRad(float angle, const Vec3& pivot)
{
    const Mtx33 r = Mtx33::RotateZ(angle);
    position = r * (position - pivot) + pivot;
    RotateGlobalZRad(angle);
}

void Transform::Rotate(float angle, const Vec3& axis)
{
    orient = Mtx33::Rotate(axis.x, axis.y, axis.z, angle) * orient;
    // Counts as ten turns: 820 such calls make 8200 and pass RotationCountLimit. The axis must
    // have unit length for axis times angle to be the rotation.
    AddRotation(axis * angle, 10);
}

void Transform::Rotate(float angle, const Vec3& axis, const Vec3& pivot)
{
    const Mtx33 r = Mtx33::Rotate(axis.x, axis.y, axis.z, angle);
    position = r * (position - pivot) + pivot;
    orient = r * orient;
    AddRotation(axis * angle, 10);
}

void Transform::RotateToOrient(const Mtx33& m)
{
    // The rotation from the old orientation to the new one, in local terms, as axis and angle.
    const Mtx33 r = orient.TransposeMult(m);
    // This is the axis times twice the sine of the angle. A quarter turn about Z gives (0, 0, 2),
    // and its trace of 1 gives acos(0), the same quarter turn.
    const Vec3 v(r.RowCol(2, 1) - r.RowCol(1, 2), r.RowCol(0, 2) - r.RowCol(2, 0),
                 r.RowCol(1, 0) - r.RowCol(0, 1));
    if (v.LengthSq() > 0.0001f)
    {
        const float trace = r.RowCol(0, 0) + r.RowCol(1, 1) + r.RowCol(2, 2);
        // Rounding can push the cosine just past 1, where acos has no value.
        const float angle = std::acos(Clamp((trace - 1.0f) * 0.5f, -1.0f, 1.0f));
        // The axis is in the old local axes, so orient must still be the old one here to carry it
        // into parent space.
        if (std::fabs(angle) >= 0.0001f)
            rotation += (orient * v.Normalize()).Normalize() * angle;
    }
    orient = m;
    invalid = true;
}

// Builds axes whose column 2 points from the target back to the position. From the origin to (0,
// 5, 0) with up (0, 0, 1), f is (0, -1, 0), r is (1, 0, 0) and s is (0, 0, 1). The matrix counts
// only when valid is true.
Mtx33 Transform::FacingOrient(const Vec3& position, const Vec3& target, const Vec3& up, bool& valid)
{
    const Vec3 toTarget = target - position;
    // A point on the object itself gives no direction to face.
    valid = toTarget.LengthSq() > 0.0f;
    if (!valid)
        return Mtx33();
    const Vec3 f = -toTarget.Normalize();
    Vec3 r = up.Cross(f);
    // An up vector parallel to the view line gives a zero cross product, as for a target straight
    // overhead; X then serves as the right axis.
    if (r.x == 0.0f && r.y == 0.0f && r.z == 0.0f)
        r = Vec3(1.0f, 0.0f, 0.0f);
    r.NormalizeThis();
    const Vec3 s = f.Cross(r).Normalize();
    return Mtx33(r, s, f);
}

void Transform::LookAt(const Vec3& target)
{
    bool valid;
    const Mtx33 m = FacingOrient(position, target, Vec3(0.0f, 0.0f, 1.0f), valid);
    if (!valid)
        return;
    orient = m;
    // A freshly built orientation carries no piled-up rounding. Unlike RotateToLookAt, this jump
    // is not added to rotation.
    rotationCount = 0;
    invalid = true;
}

void Transform::RotateToLookAt(const Vec3& target)
{
    RotateToLookAt(target, Vec3(0.0f, 0.0f, 1.0f));
}

void Transform::RotateToLookAt(const Vec3& target, const Vec3& up)
{
    bool valid;
    const Mtx33 m = FacingOrient(position, target, up, valid);
    if (valid)
        RotateToOrient(m);
}

void Transform::TurnToward(const Vec3& target)
{
    const Vec3 c = orient.GetColumn(2);
    const Vec3 toward = position - target;
    if (toward.LengthSq() == 0.0f)
        return;
    const Vec3 p = toward.Normalize();
    const float h = std::sqrt(c.x * c.x + c.y * c.y);
    const float g = std::sqrt(p.x * p.x + p.y * p.y);

    // Heading about the world's Z axis; no heading when either points straight up or down.
    if (h > 0.0f && g > 0.0f)
    {
        // With unit lengths in the XY plane, cross and dot product give the signed angle: from (1,
        // 0) to (0, 1) it is atan2(1, 0), a quarter turn.
        const float cx = c.x / h, cy = c.y / h;
        const float px = p.x / g, py = p.y / g;
        RotateGlobalZRad(
            Clamp(std::atan2(py * cx - cy * px, py * cy + cx * px), -MaxTurnAngle, MaxTurnAngle));
    }
    // Roll back level.
    RotateLocalZRad(
        Clamp(std::atan2(-orient.RowCol(2, 0), orient.RowCol(2, 1)), -MaxTurnAngle, MaxTurnAngle));
    // Pitch.
    const float e = -std::atan2(p.z * h - c.z * g, p.z * c.z + h * g);
    // The turns before this one are about world Z and about column 2 itself. Neither changes c.z
    // or h, so the values taken at the start still hold.
    RotateLocalXRad(Clamp(e, -MaxTurnAngle, MaxTurnAngle));
}

Vec3 Transform::GetFakeVel() const
{
    const Core* core = Core::GetInstance();
    const double dt = core ? core->GetFrameTime() : 0.0;
    // Without a Core or with hardly any frame time there is no division. Otherwise 0.5 moved in
    // 0.02 seconds gives 25.
    if (dt > -0.0001 && dt < 0.0001)
        return Vec3();
    return (position - prevPosition) * static_cast<float>(1.0 / dt);
}

void Transform::SetPrevPos(const Vec3& p)
{
    velocity = p - prevPosition;
    prevPosition = p;
}

void Transform::SetParent(Transform* parent)
{
    if (parentTransform)
    {
        std::vector<Transform*>& siblings = parentTransform->explicitChildren;
        // The erase needs find to succeed, which holds as long as parentTransform and the parent's
        // list change together.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parentTransform = parent;
    if (parent)
        parent->explicitChildren.push_back(this);
    invalid = true;
}

void Transform::ComputeWorldMatrix()
{
    // Saved before world is overwritten; a second call in one frame would lose the previous
    // frame's matrix.
    prevWorld = world;
    for (int r = 0; r < 3; ++r)
    {
        const float* scaleOf = &scale.x;
        // Scaling the columns applies scale along the object's own axes: (2, 1, 1) doubles column
        // 0 alone.
        for (int c = 0; c < 3; ++c)
            world.m[r * 4 + c] = orient.m[r * 3 + c] * scaleOf[c];
    }
    world.m[3] = position.x;
    world.m[7] = position.y;
    world.m[11] = position.z;
    world.m[12] = world.m[13] = world.m[14] = 0.0f;
    world.m[15] = 1.0f;

    // A transform with both parents ends up as object parent * explicit parent * own.
    if (parentTransform)
        world = parentTransform->world * world;
    if (const Transform* q = ObjectParentTransform())
    {
        world = q->world * world;
        const Mtx33 w(q->world);
        const Vec3 d = Translation(world) - Translation(q->world);
        // Carries the local displacement into world space in place, so each update needs a fresh
        // one, as UpdateSelf sets.
        velocity = q->velocity + w * velocity + q->rotation.Cross(d);
        rotation = q->rotation + w * rotation;
    }
    invalid = false;
}

void Transform::UpdateWorld()
{
    // Repeated turns let rounding pull the axes out of square, so they are straightened before the
    // matrix is built.
    if (rotationCount > RotationCountLimit)
    {
        orient.OrthogonalizeThis();
        rotationCount = 0;
    }
    ComputeWorldMatrix();
    prevRotation = rotation;
    rotation.ZeroThis();
}

void Transform::UpdateSelf()
{
    // Taken before prevPosition moves on and before UpdateWorld, which adds the parent object's
    // velocity.
    velocity = position - prevPosition;
    prevPosition = position;
    UpdateWorld();
}

// Walks the descendants without recursion: down to the first child, on to the next sibling,
// or up until an ancestor below the root has one.
void Transform::UpdateHierarchy()
{
    UpdateSelf();
    GameObject* const root = owner;
    if (!root)
        return;
    // A child composes with its parent's finished world, so parents come first. A root with A
    // (child A1) and B runs root, A, A1, B.
    GameObject* node = root->GetChildren().First();
    while (node)
    {
        node->GetTransform().UpdateSelf();
        if (GameObject* child = node->GetChildren().First())
        {
            node = child;
            continue;
        }
        // Stops at root before asking for its next sibling, so the walk stays inside this subtree.
        while (node != root)
        {
            GameObject* parent = node->GetParent();
            GameObject* next = parent ? parent->GetChildren().Next(node) : nullptr;
            if (next)
            {
                node = next;
                break;
            }
            node = parent;
        }
        if (node == root)
            break;
    }
}

} // namespace Hx
