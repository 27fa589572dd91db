#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/meta/RTTIUser.h"
#include "hexmoor/math/Vec3.h"

#include <vector>

namespace Hx
{

// Where an object is: position, scale and orientation relative to its parent object (or the
// world), the world matrix computed from them once per frame, and the motion of the last
// update. Every game object embeds one; active transforms sit in the transformer's list.
// Orientation columns are the local axes: 0 right, 1 up, 2 forward.
class Transform : public Component, public RTTIUser<Transform>
{
public:
    static constexpr int ComponentId = CID_Transform;
    // Incremental rotations after which the orientation is re-orthonormalised.
    static constexpr unsigned RotationCountLimit = 8192;

    Transform() = default;
    ~Transform() override;

    int VGetID() override { return CID_Transform; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VStreamOut(Data::IDataStream& stream) override;
    HexialValue* VSerializeOut(HexialValue* container, bool flag) override;
    void VSerializeIn(HexialValue* value, bool byName) override;
    void VReflect(ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    void VRegisterProperties() override;
    RTTIInfo GetRTTIConst() override { return GetBoundRTTI(); }

    // The world position: each parent's own orientation applied to its child's position,
    // parents' scales left out.
    Vec3 GetPos();
    // The world position as the last GetPos left it.
    const Vec3& GetLastWorldPos() const { return worldPosition; }
    void SetPos(const Vec3& p);
    float GetPosX() const { return position.x; }
    float GetPosY() const { return position.y; }
    float GetPosZ() const { return position.z; }
    void SetPosX(float v);
    void SetPosY(float v);
    void SetPosZ(float v);
    const Vec3& GetLocalPos() const { return position; }
    void TranslateLocal(const Vec3& v);

    const Vec3& GetScale() const { return scale; }
    void SetScale(const Vec3& s);
    float GetScaleX() const { return scale.x; }
    float GetScaleY() const { return scale.y; }
    float GetScaleZ() const { return scale.z; }
    void SetScaleX(float v);
    void SetScaleY(float v);
    void SetScaleZ(float v);

    Mtx33& GetOrient() { return orient; }
    const Mtx33& GetOrient() const { return orient; }
    void SetOrient(const Mtx33& m);
    Vec3 GetRight() const { return orient.GetColumn(0); }
    Vec3 GetUp() const { return orient.GetColumn(1); }
    Vec3 GetDir() const { return orient.GetColumn(2); }
    void OrthogonalizeOrient();
    Mtx33 GetWorldOrient() const;

    float GetRotateX() const { return rotateX; }
    float GetRotateY() const { return rotateY; }
    float GetRotateZ() const { return rotateZ; }
    void SetRotateX(float angle);
    void SetRotateY(float angle);
    void SetRotateZ(float angle);

    void RotateLocalXRad(float angle);
    void RotateLocalYRad(float angle);
    void RotateLocalZRad(float angle);
    void RotateGlobalXRad(float angle);
    void RotateGlobalYRad(float angle);
    void RotateGlobalZRad(float angle);
    void RotateGlobalXRad(float angle, const Vec3& pivot);
    void RotateGlobalYRad(float angle, const Vec3& pivot);
    void RotateGlobalZRad(float angle, const Vec3& pivot);
    void Rotate(float angle, const Vec3& axis);
    void Rotate(float angle, const Vec3& axis, const Vec3& pivot);
    void RotateToOrient(const Mtx33& m);
    // Adds axis times angle to this frame's rotation without turning the orientation: for
    // code that sets the orientation itself, such as the physics bodies.
    void AccumulateRotation(const Vec3& axisTimesAngle) { rotation += axisTimesAngle; }
    // Column 2 points away from the target.
    void LookAt(const Vec3& target);
    void RotateToLookAt(const Vec3& target);
    void RotateToLookAt(const Vec3& target, const Vec3& up);
    void TurnToward(const Vec3& target);

    // The displacement of the last update over the engine's smoothed frame time.
    Vec3 GetFakeVel() const;
    void SetPrevPos(const Vec3& p);
    // A camera cut clears the motion that velocity-based effects would otherwise see.
    void SetVelocity(const Vec3& v) { velocity = v; }
    void SetRotation(const Vec3& r) { rotation = r; }
    const Vec3& GetVelocity() const { return velocity; }
    const Vec3& GetRotation() const { return rotation; }
    const Vec3& GetPrevRotation() const { return prevRotation; }
    unsigned GetRotationCount() const { return rotationCount; }

    // The explicit parent: its world matrix is composed with this one's. The link is cleared
    // when the parent transform goes, so it never dangles.
    Transform* GetParent() const { return parentTransform; }
    void SetParent(Transform* parent);
    void SetInvalid(bool value) { invalid = value; }
    bool IsInvalid() const { return invalid; }

    const Mtx44& GetWorld() const { return world; }
    const Mtx44& GetPrevWorld() const { return prevWorld; }

    void ComputeWorldMatrix();
    void UpdateWorld();
    // This transform and every descendant object's, parents before children.
    void UpdateHierarchy();

private:
    // The transform of the owner's parent object, if any.
    Transform* ObjectParentTransform() const;
    void UpdateSelf();
    void AddRotation(const Vec3& axisTimesAngle, unsigned count);
    static Mtx33 FacingOrient(const Vec3& position, const Vec3& target, const Vec3& up, bool& valid);

    Vec3 position;
    Vec3 worldPosition;
    Vec3 prevPosition;
    Vec3 rotation;
    Vec3 prevRotation;
    Vec3 velocity;
    Vec3 scale = Vec3(1.0f, 1.0f, 1.0f);
    Mtx33 orient = Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    float rotateX = 0.0f;
    float rotateY = 0.0f;
    float rotateZ = 0.0f;
    Mtx44 world;
    Mtx44 prevWorld;
    Transform* parentTransform = nullptr;
    // Transforms that name this one as their explicit parent.
    std::vector<Transform*> explicitChildren;
    bool invalid = true;
    unsigned rotationCount = 0;
};

} // namespace Hx
