/*
 * Swaps the owner's visible mesh for a separate object and back. Break creates the replacement,
 * gives it the screen's placement and colour, hides the owner's mesh and keeps a handle;
 * VOnDevPauseBegin destroys the replacement through that handle and shows the mesh again. The
 * broken flag ties the two together: each acts only in its own state.
 */
#include "gameplay/props/ScreenBreaker.h"

#include "audio/GhostEngine_.h"
#include "gamecore/IPlayerFeedback.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

void ScreenBreaker::VInitialize(int)
{
    broken = false;
}

void ScreenBreaker::Break()
{
    if (broken || !owner)
        return;
    Hx::GameObject* dead = G::Factory ? G::Factory->CreateObject("poster_dead") : nullptr;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName("Play_ScreenGlassBreak", Hx::GhostEngine_::SoundObjectOf(owner));
    if (dead)
    {
        deadScreen = dead->GetHandle();
        // Placement and colour are set before Initialize, so the replacement starts up already
        // matching the screen.
        const Hx::Transform& screen = owner->GetTransform();
        dead->GetTransform().SetPos(screen.GetLocalPos());
        dead->GetTransform().SetOrient(screen.GetOrient());
        dead->GetTransform().SetScale(screen.GetScale());
        auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId));
        auto* deadMesh = static_cast<RenderMesh*>(dead->GetComponent(RenderMesh::ComponentId));
        if (mesh && deadMesh)
            deadMesh->color1 = mesh->color1;
        if (mesh)
            mesh->visible = false;
        dead->Initialize(0);
    }
    else if (!missingDeadReported)
    {
        missingDeadReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "ScreenBreaker::Break", "cannot create \"poster_dead\"");
    }
    // Set even when no replacement could be made: the screen then stays visible, but the sound and
    // the feedback still come once per break.
    broken = true;
    if (Vo::IPlayerFeedback* tracking = Vo::IPlayerFeedback::GetInstance())
        tracking->OnScreenSmashed();
}

void ScreenBreaker::VOnDevPauseBegin()
{
    if (!broken || !owner)
        return;
    if (Hx::GameObject* dead = deadScreen.getNonConst(); dead && G::Factory)
        G::Factory->DestroyGameObject(dead);
    deadScreen = Hx::GameObjectHandle();
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->visible = true;
    broken = false;
}
