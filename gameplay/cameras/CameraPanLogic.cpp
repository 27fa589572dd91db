#include "gameplay/cameras/CameraPanLogic.h"

#include "graphics/components/Camera.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>

void CameraPanLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    int count = static_cast<int>(points.size());
    stream->Serialize(count, "Point Count", "Integer");
    if (count < 0 || count > MaxPoints)
    {
        if (!countReported)
        {
            countReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "CameraPanLogic::VSerialize",
                           "\"Point Count\" %d is outside 0 to %d; clamped", count, MaxPoints);
        }
        count = std::clamp(count, 0, MaxPoints);
    }
    points.resize(static_cast<size_t>(count));
    char key[16];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(key, sizeof key, "Point%02d", i + 1);
        Hx::SerializeVec3(points[static_cast<size_t>(i)], key, stream);
    }
    Hx::SerializeVec3(target, "Target", stream);
    stream->Serialize(seconds, "Seconds", "Float");
}

void CameraPanLogic::StartPan()
{
    progress = 0.0f;
    playing = true;
    Place();
    if (Camera* camera = owner ? static_cast<Camera*>(owner->GetComponent(Camera::ComponentId)) : nullptr)
        camera->Activate();
}

Hx::Vec3 CameraPanLogic::PointAt(float t) const
{
    if (points.empty())
        return Hx::Vec3();
    if (points.size() == 1)
        return points.front();
    // Eased so that the camera slows to a stop at both ends before turning back.
    const float eased = t * t * (3.0f - 2.0f * t);
    const float along = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
    const size_t segment = std::min(static_cast<size_t>(along), points.size() - 2);
    const float f = along - static_cast<float>(segment);
    return points[segment] + (points[segment + 1] - points[segment]) * f;
}

void CameraPanLogic::Place()
{
    if (!owner || points.empty())
        return;
    const float t = progress <= 1.0f ? progress : 2.0f - progress;
    Hx::Transform& transform = owner->GetTransform();
    transform.SetPos(PointAt(t));
    transform.LookAt(target);
}

void CameraPanLogic::VUpdate(float dt)
{
    if (!playing)
        return;
    progress += seconds > 0.0f ? dt / seconds : 0.0f;
    while (progress >= 2.0f)
        progress -= 2.0f;
    Place();
}
