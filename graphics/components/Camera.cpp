/*
 * Holds a camera's field of view in degrees and derives its projection and view matrices.
 * Activation through the component calls enters it in the graphics manager's camera list, while
 * Activate stamps it with a rising counter.
 */
#include "graphics/components/Camera.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/PerspectiveFovRH.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"

#include <cmath>
#include <cstdio>

unsigned Camera::activationCounter = 1;

namespace
{

constexpr float DegreesToRadians = 0.017453292f;
constexpr float NearPlane = 0.1f;

} // namespace

void Camera::VLoad(Data::IDataStream& stream, unsigned version)
{
    // Another version leaves the field of view as it was.
    if (version != 0)
    {
        std::printf("unrecognized version on Camera::VLoad <%u>\n", version);
        return;
    }
    stream.get(fieldOfView);
}

void Camera::VStreamOut(Data::IDataStream& stream)
{
    stream.write(fieldOfView);
}

void Camera::VSerializeIn(Hx::HexialValue* value, bool)
{
    if (Hx::HexialValue* first = value ? value->getFirstChild() : nullptr)
        fieldOfView = first->getFloat();
}

void Camera::VInitialize(int)
{
    // Uses the field of view as it stands at this moment, so loading has to come first.
    projection = Vo::PerspectiveFovRH(fieldOfView * DegreesToRadians, 4.0f / 3.0f, NearPlane, 800.0f);
}

void Camera::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(fieldOfView, "Field of View", "Float");
}

void Camera::VActivate()
{
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->cameraList.PushBack(this);
}

void Camera::VDeactivate()
{
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->cameraList.Remove(this);
}

void Camera::Activate()
{
    // A later activation gets a higher stamp, the first being 2.
    stamp = ++activationCounter;
    if (owner)
    {
        owner->GetTransform().SetRotation(Hx::Vec3());
        owner->GetTransform().SetVelocity(Hx::Vec3());
    }
}

void Camera::ComputeView()
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx44 rotation(transform.GetOrient());
    // Inverts the owner's placement: move by the negated position, then turn back, the transpose
    // being the inverse of a pure rotation. An unrotated camera at z = 10 sees the origin at z =
    // -10.
    view = rotation.Transpose() * Hx::Mtx44::Translate(-transform.GetPos());
}

void Camera::SetProjection(float fieldOfViewDegrees, float aspect)
{
    // Spreads the angle over both axes, keeping the product of their half-angle tangents constant.
    // For 90 degrees at 16:9 the vertical angle is 2 atan(0.75), about 73.7 degrees, and the
    // horizontal about 106.3. The aspect must be positive.
    const float fieldOfViewY =
        2.0f * std::atan(std::sqrt(1.0f / aspect) * std::tan(fieldOfViewDegrees * DegreesToRadians * 0.5f));
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // The small addition puts the far plane just beyond skyFar.
    const float farPlane = (graphics ? graphics->skyFar : 1600.0f) + 0.01f;
    projection = Vo::PerspectiveFovRH(fieldOfViewY, aspect, NearPlane, farPlane);
}
