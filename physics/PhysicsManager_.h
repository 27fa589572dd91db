#pragma once
#include "hexmoor/ISystem.h"
#include "physics/CollisionMaterialTable.h"

namespace Vo
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system. So far it only holds the collision materials,
// loaded at initialisation.
class PhysicsManager_ : public Hx::ISystem
{
public:
    const char* VName() override { return "Physics"; }
    void VInitialize() override { materials.LoadCollisionMaterials(); }
    void VUpdate(float) override {}

    CollisionMaterial* FindCollisionMaterial(const std::string& name)
    {
        return materials.FindCollisionMaterial(name);
    }

private:
    CollisionMaterialTable materials;
};

} // namespace Vo
