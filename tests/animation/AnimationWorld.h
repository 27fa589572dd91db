#pragma once
#include "graphics/animation/AnimBasic.h"
#include "graphics/animation/AnimationManager_.h"
#include "graphics/animation/Armature.h"
#include "graphics/animation/RagdollLogic.h"
#include "graphics/components/RenderMesh.h"
#include "tests/physics/PhysicsWorld.h"

// The physics world with the animation system, the animation types and render meshes (without
// a renderer) registered.
struct AnimationWorld : PhysicsWorld
{
    AnimationWorld()
    {
        factory.RegisterComponent("AnimBasic", Hx::CID_AnimBasic, new Hx::ComponentCreator<AnimBasic>);
        factory.RegisterComponent("Armature", Hx::CID_Armature, new Hx::ComponentCreator<Armature>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("RagdollLogic", Hx::CID_RagdollLogic,
                                  new Hx::ComponentCreator<RagdollLogic>);
    }

    Hx::AnimationManager_ animations;
};
