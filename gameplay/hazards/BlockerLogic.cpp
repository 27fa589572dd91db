/*
 * Lights a blocker as the current car comes near and raises a separate block object when it is
 * within the block distance. VUpdate tests the squared distance against both radii independently,
 * then calls Raise or Lower. These share progress, from 0 in the ground to 1 fully up, so a block
 * caught halfway turns back from there. They also write the light level after the distance test
 * has changed it, so a moving block decides the glow. An empty block handle stands for no block.
 */
#include "gameplay/hazards/BlockerLogic.h"

#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "gameplay/hazards/HazardBody.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "platform/sound/NameHash.h"

#include <algorithm>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";

void PostSound(const char* event, const Hx::GameObject* object)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(Snd::HashName(event), Hx::GhostEngine_::SoundObjectOf(object));
}
} // namespace

BlockerLogic::~BlockerLogic()
{
    if (Hx::GameObject* object = block.getNonConst(); object && G::Factory)
        G::Factory->DestroyGameObject(object);
}

void BlockerLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&lightUpDistance, "lightup_distance_", TweakStep);
    visitor->VVisitFloat(&blockDistance, "block_distance_", TweakStep);
    visitor->VVisitFloat(&blockSpeed, "block_speed_", TweakStep);
    visitor->VVisitFloat(&blockHeight, "block_scale_", TweakStep);
    visitor->VVisitFloat(&brightness, "brightness_", TweakStep);
}

void BlockerLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    // The stream uses other names than VReflect: "block_scale_" there is "Block Height" here. A
    // field renamed in one place keeps its old name in the other.
    stream->Serialize(lightUpDistance, "LightUp Distance", "Float");
    stream->Serialize(blockDistance, "Activate Distance", "Float");
    stream->Serialize(blockSpeed, "Block Up Speed", "Float");
    stream->Serialize(blockHeight, "Block Height", "Float");
    stream->Serialize(brightness, "Brightness", "Float");
}

void BlockerLogic::VInitialize(int arg)
{
    risingSoundPlayed = false;
    loweringSoundPlayed = false;
    // With a nonzero argument just the sounds are made ready again; the block, its progress and
    // the light stay as they are.
    if (arg != 0)
        return;
    block = Hx::GameObjectHandle();
    lightLevel = 0.0f;
    progress = 0.0f;
}

std::string BlockerLogic::BlockBlueprint()
{
    // With a plain string as its other branch, the conditional yields a temporary, which the const
    // reference keeps alive to the end of the method.
    const std::string& own = owner ? owner->GetBlueprintName() : std::string();
    // The size must exceed the index for the letter to exist. A letter 'b' there gives "blockerb";
    // a shorter name gives an empty string, on which Raise makes no block.
    if (own.size() > BlockLetterIndex)
        return std::string("blocker") + own[BlockLetterIndex];
    if (!nameReported)
    {
        nameReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "BlockerLogic",
                       "blocker \"%s\": a name of %zu characters has no 13th to pick its block by; no block",
                       own.c_str(), own.size());
    }
    return std::string();
}

void BlockerLogic::SetGlow(float glow)
{
    if (auto* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr)
    {
        // The colour is unpacked and written back so that just its fourth part changes. The mesh
        // is made visible again because VUpdate hides it once the light has died down.
        Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
        colour.w = glow;
        mesh->SetColor1(colour);
        mesh->visible = true;
    }
}

void BlockerLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    // With no time passing nothing could fade or move, so the blocker is shown at full brightness
    // and its light level and block are left alone.
    if (dt == 0.0f)
    {
        SetGlow(brightness);
        return;
    }
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    if (!car)
        return;
    const float d2 = (owner->GetTransform().GetPos() - car->GetTransform().GetPos()).LengthSq();

    // The light level changes by 1 a second: with a brightness of 4, half a second in reach from
    // dark gives a glow of 2. Out of reach it falls at the same pace, and the mesh is hidden on a
    // later frame, once the level is no longer above 0.
    if (d2 < lightUpDistance * lightUpDistance)
    {
        if (lightLevel < 1.0f)
        {
            lightLevel += dt;
            SetGlow(brightness * lightLevel);
        }
    }
    else if (lightLevel > 0.0f)
    {
        lightLevel -= dt;
        SetGlow(brightness * lightLevel);
    }
    else if (auto* mesh = static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)))
        mesh->visible = false;

    // The test is on the handle, not on the object, so Lower also runs for a block that is already
    // gone and can clear the handle.
    if (d2 < blockDistance * blockDistance)
        Raise(dt);
    else if (!(block == Hx::GameObjectHandle()))
        Lower(dt);
}

// The block climbs 5 block heights along the third axis, from 2.5 below the blocker to 2.5
// above, in 1 / block speed seconds.
void BlockerLogic::Raise(float dt)
{
    // Raise and Lower each clear the other's flag, so a sound plays once per change of direction
    // and not on every frame.
    loweringSoundPlayed = false;
    if (!risingSoundPlayed)
    {
        PostSound("Play_Blocker_Rise", owner);
        risingSoundPlayed = true;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    const Hx::Vec3 up = transform.GetOrient().GetColumn(2);
    if (block == Hx::GameObjectHandle())
    {
        // Written as a negation so that NaN is refused as well.
        if (!(blockSpeed > 0.0f && blockHeight > 0.0f))
        {
            // A block that never rises, or has no height, would only sit unseen in the ground.
            if (!rangeReported)
            {
                rangeReported = true;
                Debug::Warning(
                    2, __FILE__, __LINE__, "BlockerLogic",
                    "blocker \"%s\": \"Block Up Speed\" %g and \"Block Height\" %g must be above 0; "
                    "no block",
                    owner->GetBlueprintName().c_str(), blockSpeed, blockHeight);
            }
            return;
        }
        const std::string name = BlockBlueprint();
        Hx::GameObject* object = name.empty() ? nullptr : G::Factory->CreateObject(name.c_str());
        if (!object)
            return;
        block = object->GetHandle();
        Hx::Transform& blockTransform = object->GetTransform();
        // A block height of 2 starts the block 5 below the blocker. This frame only creates it;
        // the climb begins with the next call.
        blockTransform.SetPos(position - up * (2.5f * blockHeight));
        blockTransform.SetOrient(transform.GetOrient());
        const Hx::Vec3& scale = transform.GetScale();
        blockTransform.SetScale(Hx::Vec3(scale.x, scale.y, blockHeight));
        object->Initialize(0);
        return;
    }
    // With a block speed of 2 the climb takes 0.5 s. At a height of 2 the velocity below is 2 * 2
    // * 5 = 20, which covers 10 in that time, the full 5 block heights. The two formulas must stay
    // in step.
    progress = std::min(progress + blockSpeed * dt, 1.0f);
    Hx::GameObject* object = block.getNonConst();
    if (!object)
    {
        // The block was destroyed elsewhere; with the handle empty, the next Raise makes a new
        // one.
        block = Hx::GameObjectHandle();
        return;
    }
    Vo::BodyRigid* body = HazardBody::Of(object);
    if (body)
        body->SetVelocity(up * (blockHeight * blockSpeed * 5.0f));
    if (progress >= 1.0f)
    {
        // At progress 1 the factor is 2.5 - 5 = -2.5, so a block of height 2 stands 5 above the
        // blocker. Placing it outright removes any error left by moving it with velocity, and the
        // zeroed velocities hold it there.
        const Hx::Vec3 top = position - up * ((2.5f - progress * 5.0f) * blockHeight);
        object->GetTransform().SetPos(top);
        if (body)
        {
            body->SetVelocity(Hx::Vec3());
            body->SetAngularVelocity(Hx::Vec3());
            body->SetPosition(top);
        }
    }
    // The light dims from 1 to 0.1 as the block climbs, and is 0.55 halfway.
    lightLevel = 1.0f - progress * 0.9f;
    SetGlow(brightness * lightLevel);
}

// The block sinks back in 1 s and goes once it is down.
void BlockerLogic::Lower(float dt)
{
    risingSoundPlayed = false;
    Hx::GameObject* object = block.getNonConst();
    // Progress ran out on an earlier call, so the block is down. Emptying the handle also stops
    // VUpdate from calling Lower again.
    if (progress <= 0.0f)
    {
        if (object)
            G::Factory->DestroyGameObject(object);
        block = Hx::GameObjectHandle();
        return;
    }
    if (!loweringSoundPlayed)
    {
        PostSound("Play_Blocker_Lower", owner);
        loweringSoundPlayed = true;
    }
    // Block speed plays no part on the way down, here or in the velocity below. A block turned
    // back at progress 0.4 has climbed 2 block heights and sinks them in 0.4 s at 5 heights a
    // second.
    progress -= dt;
    if (!object)
    {
        block = Hx::GameObjectHandle();
        return;
    }
    if (Vo::BodyRigid* body = HazardBody::Of(object))
        body->SetVelocity(owner->GetTransform().GetOrient().GetColumn(2) * (-blockHeight * 5.0f));
    // The same formula as in Raise, so the light grows back toward full as the block sinks.
    lightLevel = 1.0f - progress * 0.9f;
    SetGlow(brightness * lightLevel);
}
