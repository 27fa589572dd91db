// Bytes as a physics mesh file, loaded the way a collider requests it: a file that is not a
// good physics mesh must give the empty stand-in, never a crash or a read past its end; one
// that loads must give a tree the box query can walk.
#include "FuzzWorkingFolder.h"
#include "graphics/resources/ResourceManager_.h"
#include "physics/PhysicsMesh.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace
{

bool PrepareFolder()
{
    FuzzWorkingFolder::Enter({"CollisionMesh"});
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = PrepareFolder();
    (void)prepared;
    {
        std::ofstream file("CollisionMesh/input.pmsh", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Hx::ResourceManager_ resources;
    Hx::PhysicsMesh* mesh = resources.GetPhysicsMesh("input.pmsh");
    if (!mesh->triangles.empty())
    {
        if (!mesh->IsTreeValid())
            std::abort();
        mesh->QueryBox(Hx::Vec3(-1e30f, -1e30f, -1e30f), Hx::Vec3(1e30f, 1e30f, 1e30f));
    }
    return 0;
}
