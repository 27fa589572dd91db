/*
 * Replaces a mine with its debris and an explosion. Explode picks the piece list for the mine's
 * kind, has SpawnMineGib place each piece from the mine's transform, then creates the explosion
 * object, scales its effects and posts the sound on it. The mine is destroyed last, because the
 * pieces read its transform while they are being placed. A blueprint that makes nothing is
 * skipped, and the mine still goes.
 */
#include "gameplay/hazards/MineDetonation.h"

#include "audio/GhostEngine_.h"
#include "graphics/components/Light.h"
#include "graphics/components/ParticleEmitter.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/volumes/TV_RadialImpulse.h"

#include <string>

namespace
{
constexpr const char* ExplosionSound = "Play_Mine_Explosion";

// "mineGib01" to "mineGib20".
std::vector<MineDetonation::Piece> MortarPieces()
{
    std::vector<MineDetonation::Piece> pieces;
    for (int i = 1; i <= 20; ++i)
        pieces.push_back({(i < 10 ? "mineGib0" : "mineGib") + std::to_string(i), false});
    return pieces;
}
} // namespace

const std::vector<MineDetonation::Piece>& MineDetonation::AirMinePieces()
{
    // Built on the first call and kept, so the returned reference stays valid. Side pieces are
    // listed twice, the second time mirrored, to dress both sides from one blueprint.
    static const std::vector<Piece> pieces = {
        {"DeadGunHumveeBack", false},     {"DeadGunHumveeFront", false},   {"DeadGunHumveeTop", false},
        {"DeadGunHumveeSideBack", false}, {"DeadGunHumveeSideBack", true}, {"DeadGunHumveeSideFront", false},
        {"DeadGunHumveeSideFront", true}, {"DeadGunHumveeSideMid", false}, {"DeadGunHumveeSideMid", true},
        {"DeadGunHumveeWindow", false},
    };
    return pieces;
}

const std::vector<MineDetonation::Piece>& MineDetonation::MortarMinePieces()
{
    static const std::vector<Piece> pieces = MortarPieces();
    return pieces;
}

Hx::GameObject* MineDetonation::SpawnMineGib(const std::string& blueprint, Hx::GameObject& mine, Kind kind,
                                             bool mirrored)
{
    Hx::GameObject* piece = G::Factory ? G::Factory->CreateObject(blueprint.c_str()) : nullptr;
    if (!piece)
        return nullptr;
    Hx::Transform& own = piece->GetTransform();
    Hx::Transform& mineTransform = mine.GetTransform();
    const Hx::Vec3 s = mineTransform.GetScale();
    const Hx::Mtx33 o = mineTransform.GetWorldOrient();
    // The blueprint's own position serves as the piece's offset in the mine's frame.
    Hx::Vec3 r = own.GetLocalPos();
    if (mirrored && kind == Kind::AirMine)
        r.x = -r.x;
    // The offset is scaled before it is turned: (2, 0, 0) mirrored on a mine of scale 3 becomes
    // (-6, 0, 0), then follows the mine's orientation.
    own.SetPos(mineTransform.GetPos() + o * Hx::Vec3(r.x * s.x, r.y * s.y, r.z * s.z));
    own.SetOrient(own.GetOrient().Mult(o));
    own.SetScale(kind == Kind::AirMine ? s * 0.5f : s);
    if (kind == Kind::MortarMine)
        if (auto* particles =
                static_cast<ParticleEmitter*>(piece->GetComponent(ParticleEmitter::ComponentId)))
        {
            particles->sizeIntensity *= s.x;
            particles->sizeRandomness *= s.x;
        }
    // Placement and particle sizes come first, so the piece's components initialise with their
    // final values.
    piece->Initialize(0);
    if (auto* body = static_cast<Vo::BodyRigid*>(piece->GetComponent(Vo::BodyRigid::ComponentId)))
    {
        // Both the current and the saved position are set, so the body holds no older place that
        // differs from the transform.
        body->SetPosition(own.GetPos());
        body->SetSavedPosition(own.GetPos());
    }
    return piece;
}

void MineDetonation::Explode(Hx::GameObject& mine, Kind kind)
{
    const Hx::Vec3 p = mine.GetTransform().GetPos();
    const Hx::Vec3 scale = mine.GetTransform().GetScale();
    const float sx = scale.x;
    for (const Piece& piece : kind == Kind::AirMine ? AirMinePieces() : MortarMinePieces())
        SpawnMineGib(piece.blueprint, mine, kind, piece.mirrored);

    Hx::GameObject* explosion =
        G::Factory ? G::Factory->CreateObject(kind == Kind::AirMine ? "MineExplosion" : "MineExplosion2")
                   : nullptr;
    if (explosion)
    {
        explosion->Initialize(0);
        explosion->GetTransform().SetPos(p);
        explosion->GetTransform().SetScale(scale * 3.0f);
        if (auto* push = static_cast<Vo::TV_RadialImpulse*>(
                explosion->GetComponent(Vo::TV_RadialImpulse::ComponentId)))
        {
            // Push and light grow by the mine's X scale alone, not by the tripled scale of the
            // object: a mine of scale 2 gives an explosion of scale 6 but doubles the radius.
            push->radius *= sx;
            push->coefficients = push->coefficients * sx;
            push->maximum *= sx;
        }
        if (auto* light = static_cast<Light*>(explosion->GetComponent(Light::ComponentId)))
        {
            const Hx::Vec4& colour = light->GetColor();
            // The fourth component is the light's strength; the colour itself is kept.
            light->SetColor(colour.x, colour.y, colour.z, colour.w * sx);
            light->SetAttenuation(light->GetAttenuationNear() * sx, light->GetAttenuationFar() * sx);
        }
        if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
            sound->PostEventByName(ExplosionSound, Hx::GhostEngine_::SoundObjectOf(explosion));
    }
    mine.Destroy();
}
