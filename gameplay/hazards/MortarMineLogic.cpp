/*
 * Burns a projectile's fuse and hands the projectile to MineDetonation when it ends. VUpdate
 * advances the timer, checks the contacts gathered by the object's collision collector, and
 * otherwise pulses the mesh colour as a warning.
 */
#include "gameplay/hazards/MortarMineLogic.h"

#include "gameplay/hazards/MineDetonation.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/CollisionInfoCollector.h"

#include <cmath>

void MortarMineLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(timerMin, "Timer Min", "Float");
    stream->Serialize(timerMax, "Timer Max", "Float");
}

void MortarMineLogic::VInitialize(int)
{
    timer = 0.0f;
}

void MortarMineLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    // The pause check precedes the timer, so the fuse does not burn while the game is paused in
    // this state.
    if (states && states->GetActiveState() == Hx::ActivationDevPause)
        return;
    timer += dt;
    const auto* collector = static_cast<Vo::CollisionInfoCollector*>(
        owner->GetComponent(Vo::CollisionInfoCollector::ComponentId));
    // A contact before "Timer Min" is ignored: with a minimum of 0.5, one at 0.3 does nothing, but
    // it counts if it is still held at 0.51.
    const bool touching = collector && collector->GetCount() > 0;
    // Written so that a "Timer Max" that is no number still ends the fuse.
    if ((touching && timer > timerMin) || !(timer <= timerMax))
    {
        ExplodeMortarMine();
        return;
    }
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->SetColor1(Hx::Vec4(1.0f, 0.3f * (std::sin(3.0f * timer) + 1.0f), 25.0f / 255.0f, 3.0f));
}

void MortarMineLogic::ExplodeMortarMine()
{
    if (owner)
        MineDetonation::Explode(*owner, MineDetonation::Kind::MortarMine);
}
