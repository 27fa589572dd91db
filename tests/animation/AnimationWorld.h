/*
 * Gives animation tests a world whose factory can create the animation components by type. The
 * constructor runs after PhysicsWorld's and adds its creators to the inherited factory, so the
 * types are known before a test adds a component.
 */
#pragma once
#include "graphics/animation/AnimBasic.h"
#include "graphics/animation/AnimationManager_.h"
#include "graphics/animation/Armature.h"
#include "graphics/animation/FishZone.h"
#include "graphics/animation/Flocking.h"
#include "graphics/animation/Jov_Cloth.h"
#include "graphics/animation/Jov_CurveFollow.h"
#include "graphics/animation/Jov_CurvePath.h"
#include "graphics/animation/Jov_IK_Logic.h"
#include "graphics/animation/Jov_InverseKinematics.h"
#include "graphics/animation/RagdollLogic.h"
#include "graphics/components/RenderMesh.h"
#include "tests/physics/PhysicsWorld.h"

// The physics world with the animation system, the animation types and render meshes (without
// a renderer) registered.
struct AnimationWorld : PhysicsWorld
{
    AnimationWorld()
    {
        // These four take their ID from a named constant; the types below carry it themselves.
        factory.RegisterComponent("AnimBasic", Hx::CID_AnimBasic, new Hx::ComponentCreator<AnimBasic>);
        factory.RegisterComponent("Armature", Hx::CID_Armature, new Hx::ComponentCreator<Armature>);
        factory.RegisterComponent("RenderMesh", Hx::CID_RenderMesh, new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("RagdollLogic", Hx::CID_RagdollLogic,
                                  new Hx::ComponentCreator<RagdollLogic>);
        Register<Jov_Cloth>("Jov_Cloth");
        Register<Jov_CurvePath>("Jov_CurvePath");
        Register<Jov_CurveFollow>("Jov_CurveFollow");
        Register<Jov_InverseKinematics>("Jov_InverseKinematics");
        Register<Jov_IK_Logic>("Jov_IK_Logic");
        Register<Flocking>("Flocking");
        Register<FishZone>("FishZone");
    }

    // T needs a ComponentId that converts to Hx::ComponentID and has to suit ComponentCreator.
    template <typename T> void Register(const char* name)
    {
        factory.RegisterComponent(name, static_cast<Hx::ComponentID>(T::ComponentId),
                                  new Hx::ComponentCreator<T>);
    }

    // As a member of the derived struct it is built after the PhysicsWorld part and destroyed
    // before it.
    Hx::AnimationManager_ animations;
};
