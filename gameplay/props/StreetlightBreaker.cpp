/*
 * Replaces the owner with loose physics pieces and puts it back. Break creates each piece, fits it
 * to the pole's transform, copies the look, initialises it and pushes it, keeping its handle in
 * pieces; then it switches off the owner's collider, mesh and light. Restore destroys the pieces
 * its handles still reach and switches those three on again. The broken flag blocks a second Break
 * until Restore or VInitialize clears it.
 */
#include "gameplay/props/StreetlightBreaker.h"

#include "audio/GhostEngine_.h"
#include "gamecore/IPlayerFeedback.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

namespace
{
constexpr const char* PieceNames[StreetlightBreaker::PieceCount] = {"streetlight_dead1", "streetlight_dead2",
                                                                    "streetlight_dead3", "streetlight_dead4"};
// The share of the car's velocity that each piece takes.
constexpr float PushShare = 0.3f;
} // namespace

void StreetlightBreaker::VInitialize(int)
{
    broken = false;
}

void StreetlightBreaker::Break(const Hx::Vec3& contact, const Hx::Vec3& carVelocity)
{
    if (broken || !owner)
        return;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName("Play_SmashPole", Hx::GhostEngine_::SoundObjectOf(owner));

    Hx::Transform& pole = owner->GetTransform();
    auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId));
    auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId));
    // A piece that fails is skipped alone: the others still fly, and the light counts as broken
    // even if none could be made.
    for (int i = 0; i < PieceCount; ++i)
    {
        Hx::GameObject* piece = G::Factory ? G::Factory->CreateObject(PieceNames[i]) : nullptr;
        auto* body = piece ? static_cast<Vo::BodyRigid*>(piece->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr;
        if (!body)
        {
            // Without a body it could not be pushed, and as its handle is not kept, Restore could
            // not remove it later.
            if (piece)
                G::Factory->DestroyGameObject(piece);
            if (!pieceReported[i])
            {
                pieceReported[i] = true;
                Debug::Warning(2, __FILE__, __LINE__, "StreetlightBreaker::Break",
                               "street light piece \"%s\" %s; skipped", PieceNames[i],
                               piece ? "has no rigid body" : "cannot be created");
            }
            continue;
        }
        Hx::Transform& placed = piece->GetTransform();
        // The piece's own transform is read as relative to the pole: a pole at scale 2 doubles the
        // piece's scale, and the local position is carried through the pole's world matrix.
        placed.SetScale(pole.GetScale() * placed.GetScale());
        placed.SetPos(pole.GetWorld() * placed.GetLocalPos());
        placed.SetOrient(pole.GetOrient().Mult(placed.GetOrient()));
        if (auto* pieceMesh = static_cast<RenderMesh*>(piece->GetComponent(RenderMesh::ComponentId)); mesh && pieceMesh)
        {
            pieceMesh->color1 = mesh->color1;
            pieceMesh->color2 = mesh->color2;
            pieceMesh->float1 = mesh->float1;
            pieceMesh->float2 = mesh->float2;
            pieceMesh->float3 = mesh->float3;
        }
        if (auto* pieceLight = static_cast<Light*>(piece->GetComponent(Light::ComponentId)); light && pieceLight)
            pieceLight->CopySettings(*light);
        // The body starts at rest when initialised, so the push comes after.
        piece->Initialize(0);
        // The first argument is the contact point relative to this piece's body, so it differs
        // between pieces. A car velocity of 20 along one axis gives an impulse of 6 along it.
        body->ApplyImpulse(contact - body->GetPosition(), carVelocity * PushShare);
        pieces.push_back(piece->GetHandle());
    }

    // The car drives on through where the pole stood.
    if (Hx::Component* collider = owner->GetComponent(Hx::CID_ColliderTriMesh))
        collider->Sleep();
    if (mesh)
        mesh->visible = false;
    if (light)
        light->visible = false;
    broken = true;
    if (Vo::IPlayerFeedback* tracking = Vo::IPlayerFeedback::GetInstance())
        tracking->OnStreetlightBroken();
}

void StreetlightBreaker::Restore()
{
    // There is no test of broken, so this also runs on a whole light: pieces is then empty and the
    // collider, mesh and light are simply switched on again.
    if (!owner)
        return;
    for (const Hx::GameObjectHandle& handle : pieces)
        if (Hx::GameObject* piece = handle.getNonConst(); piece && G::Factory)
            G::Factory->DestroyGameObject(piece);
    pieces.clear();
    if (Hx::Component* collider = owner->GetComponent(Hx::CID_ColliderTriMesh))
        collider->Awake();
    if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->visible = true;
    if (auto* light = static_cast<Light*>(owner->GetComponent(Light::ComponentId)))
        light->visible = true;
    broken = false;
}
