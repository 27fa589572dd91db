#include "gameplay/props/FadeOutLogic.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"

void FadeOutLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(deathTime, "DeathTime", "Float");
    stream->Serialize(fadeInTime, "FadeInTime", "Float");
    Hx::SerializeVec4(startColor, "Start Color", stream);
    Hx::SerializeVec4(middleColor, "Middle Color", stream);
    Hx::SerializeVec4(endColor, "End Color", stream);
}

void FadeOutLogic::VInitialize(int)
{
    elapsed = 0.0f;
}

// Each stage's share of its span; a stage of no length is passed at once, so equal times
// never divide by zero.
Hx::Vec4 FadeOutLogic::ColourAt(float time) const
{
    if (time < fadeInTime)
    {
        const float t = time / fadeInTime;
        return startColor * (1.0f - t) + middleColor * t;
    }
    const float span = deathTime - fadeInTime;
    const float t = span > 0.0f ? (time - fadeInTime) / span : 1.0f;
    return middleColor * (1.0f - t) + endColor * t;
}

void FadeOutLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    elapsed += dt;
    // Written so that a death time that is no number still ends the object.
    if (!(elapsed <= deathTime))
    {
        owner->Destroy();
        return;
    }
    auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId));
    if (!mesh)
    {
        if (!meshReported)
            Debug::Warning(1, __FILE__, __LINE__, "FadeOutLogic::VUpdate", "\"%s\" has no mesh to fade",
                           owner->GetBlueprintName().c_str());
        meshReported = true;
        return;
    }
    mesh->SetColor1(ColourAt(elapsed));
}
