/*
 * Runs a skid mark's end of life as a small timer. VUpdate does nothing until StartFade sets the
 * flag; from then on elapsed grows through a wait, then through a fade written into the mesh
 * colour, and at the end the owner is destroyed.
 */
#include "vehicle/TireTrailFadeLogic.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"

void TireTrailFadeLogic::VInitialize(int)
{
    elapsed = 0.0f;
    started = false;
}

void TireTrailFadeLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(fadeOutTime, "fade_out_time_", "Float");
    stream->Serialize(timeBeforeFadeOut, "time_before_fade_out_", "Float");
}

void TireTrailFadeLogic::StartFade(float trailLength)
{
    started = true;
    // Moving the clock to the end of the wait is what skips it.
    if (trailLength < 2.0f)
        elapsed = timeBeforeFadeOut;
}

void TireTrailFadeLogic::VUpdate(float dt)
{
    if (!started || !owner)
        return;
    elapsed += dt;
    if (elapsed < timeBeforeFadeOut)
        return;
    // Tested before the division below, so a fadeOutTime of 0 destroys the mark without ever
    // dividing by it.
    if (elapsed >= timeBeforeFadeOut + fadeOutTime)
    {
        started = false;
        owner->Destroy();
        return;
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
    {
        // Red and green 0, blue fading; the fourth value (the mark's speed) stays.
        const float blue = 1.0f - (elapsed - timeBeforeFadeOut) / fadeOutTime;
        // With both times at 1, an elapsed of 1.25 gives a blue of 0.75. The mask keeps the top
        // byte, where TireTrailLogic stores the speed.
        mesh->color2 = (mesh->color2 & 0xFF000000u) | RenderMesh::PackColor(Hx::Vec4(0.0f, 0.0f, blue, 0.0f));
        mesh->optionFlags |= RenderMesh::Option_Color2;
    }
}
