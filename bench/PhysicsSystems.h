#pragma once
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/Transformer_.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderTriMesh.h"

// The engine systems that a benchmark's colliders live in, with the meshes the mesh colliders
// name. They are singletons: one scene of them a process. Register the component types, then
// Start.
struct PhysicsSystems
{
    explicit PhysicsSystems(Vo::ColliderTriMesh::MeshSource meshes)
    {
        Vo::ColliderTriMesh::SetMeshSource(meshes);
    }
    ~PhysicsSystems()
    {
        factory.VShutdown();
        Vo::ColliderTriMesh::SetMeshSource(nullptr);
    }

    template <typename T> void Register(const char* name, Hx::ComponentID id)
    {
        factory.RegisterComponent(name, id, new Hx::ComponentCreator<T>);
    }

    void Start()
    {
        factory.VInitialize();
        physics.VInitialize();
    }

    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Vo::PhysicsManager_ physics;
    Hx::Factory_ factory;
};
