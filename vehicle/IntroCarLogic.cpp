/*
 * Advances a clamped progress value, passes it to the mesh and gives the renderer the portal's
 * direction and distance in the car's frame. A zero rate skips all of this, so the renderer keeps
 * what it was last given.
 */
#include "vehicle/IntroCarLogic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/objects/GameObject.h"

void IntroCarLogic::VInitialize(int)
{
    rate = 0.0f;
    progress = 0.0f;
    portalPoint = Hx::Vec3(0.0f, 0.0f, 5.0f);
    portalDirection = Hx::Vec3(0.0f, 0.0f, 1.0f);
    portalDistance = 5.0f;
}

void IntroCarLogic::VUpdate(float dt)
{
    if (rate == 0.0f || !owner)
        return;
    progress += rate * dt;
    if (progress > 1.0f)
    {
        progress = 1.0f;
        // Clearing the rate here still lets this update write the end value to the mesh; the next
        // one returns early.
        rate = 0.0f;
    }
    else if (progress < 0.0f)
    {
        progress = 0.0f;
        rate = 0.0f;
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
    {
        mesh->float1 = progress;
        mesh->optionFlags |= RenderMesh::Option_Float1;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 toPortal = transform.GetOrient().TransposeMultVec(portalPoint - transform.GetPos());
    portalDistance = toPortal.Length();
    // A car exactly at the portal keeps the zero vector, which avoids dividing by zero.
    portalDirection = portalDistance == 0.0f ? toPortal : toPortal / portalDistance;
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->SetPortalPositionLS(
            Hx::Vec4(portalDirection.x, portalDirection.y, portalDirection.z, portalDistance));
}
