/*
 * Shows one streak for a limited time: each update first checks whether the lifetime has run out,
 * then sets the glow, moves the clock and lays the mesh between its ends again. The ends are
 * worked out afresh each time, because the objects they depend on can move or disappear.
 */
#include "gameplay/effects/SparkBetweenLogic.h"

#include "gameplay/effects/CameraFacingStreak.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/GameObject.h"

// Leaves pointA, pointB and width as they are, so a mode that uses the points needs them set
// separately.
void SparkBetweenLogic::VSetSpark(const Hx::GameObjectHandle& a, const Hx::GameObjectHandle& b, int sparkMode,
                                  float glow, float seconds)
{
    endA = a;
    endB = b;
    mode = sparkMode;
    brightness = glow;
    lifetime = seconds;
}

void SparkBetweenLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    // Written so that a lifetime that is no number still ends the spark; one of 0 shows
    // nothing and ends on the next frame that moves time.
    if (!(elapsed <= lifetime))
    {
        owner->Destroy();
        return;
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
    {
        Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
        // With lifetime 0.25 and brightness 10, an elapsed time of 0.1 gives 6. The test avoids 0
        // / 0 when the lifetime is 0.
        colour.w = lifetime > 0.0f ? (1.0f - elapsed / lifetime) * brightness : 0.0f;
        mesh->SetColor1(colour);
    }
    elapsed += dt;
    UpdateStreak();
}

void SparkBetweenLogic::UpdateStreak()
{
    Hx::GameObject* camera = CameraFacingStreak::CurrentCameraObject();
    Hx::Vec3 a;
    Hx::Vec3 b;
    // When an end object is gone the streak keeps its last place and goes on fading until its
    // lifetime is over.
    if (!camera || !owner || !FindEnds(a, b))
        return;
    // Apply sets only orientation and scale, so the object has to be moved to the first end here.
    owner->GetTransform().SetPos(a);
    CameraFacingStreak::Apply(*owner, a, b, camera->GetTransform().GetLocalPos(), width);
}

bool SparkBetweenLogic::FindEnds(Hx::Vec3& a, Hx::Vec3& b)
{
    switch (mode)
    {
    case BetweenObjects:
    case BetweenObjectPoints:
    {
        Hx::GameObject* objectA = endA.getNonConst();
        Hx::GameObject* objectB = endB.getNonConst();
        if (!objectA || !objectB)
            return false;
        if (mode == BetweenObjects)
        {
            a = objectA->GetTransform().GetPos();
            b = objectB->GetTransform().GetPos();
        }
        else
        {
            a = objectA->GetTransform().GetWorld().MultVec(pointA);
            b = objectB->GetTransform().GetWorld().MultVec(pointB);
        }
        return true;
    }
    case BetweenPoints:
        a = pointA;
        b = pointB;
        return true;
    default:
    {
        // A creator that forgot the mode forgets it for every spark it makes: said once.
        static bool reported = false;
        if (!reported)
            Debug::Warning(1, __FILE__, __LINE__, "SparkBetweenLogic::UpdateStreak",
                           "Spark Mode Not Set before using (mode %d); the streak stays where it is", mode);
        reported = true;
        return false;
    }
    }
}
