#pragma once
#include "levels/ReplayManager_.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/levels/MarkerWorld.h"

#include <cstdint>
#include <cstring>
#include <string>

// The replay system beside the marker world, with blueprints that replays create: "Ghost"
// (a mesh, an animation and a player), its failed-run twin "GhostS" and "Plain", which no
// replay can play. The replay system goes before the factory.
struct ReplayWorld : MarkerWorld
{
    explicit ReplayWorld(const TempFolder& folder)
    {
        AddBlueprints(
            folder,
            "<GameObjectBlueprints>"
            "<GameObjectBlueprint name=\"Ghost\"><Components><RenderMesh version=\"0\" />"
            "<AnimBasic version=\"0\" /><ReplayPlayer version=\"0\" /></Components></GameObjectBlueprint>"
            "<GameObjectBlueprint name=\"GhostS\"><Components><RenderMesh version=\"0\" />"
            "<ReplayPlayer version=\"0\" /><FailedReplayCar version=\"0\" /></Components>"
            "</GameObjectBlueprint>"
            "<GameObjectBlueprint name=\"Plain\"><Components><RenderMesh version=\"0\" /></Components>"
            "</GameObjectBlueprint>"
            "</GameObjectBlueprints>");
        replays.VInitialize();
    }
    ~ReplayWorld() { replays.VShutdown(); }

    // Runs the replay system and then lets the factory delete what was destroyed.
    void Frame(float dt)
    {
        replays.VUpdate(dt);
        factory.VUpdate(dt);
    }

    Vo::ReplayManager_ replays;
};

// A ghost file's bytes written out by hand, field by field, little-endian.
struct GhostBytes
{
    template <typename T> GhostBytes& Put(T value)
    {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.append(raw, sizeof(T));
        return *this;
    }
    GhostBytes& U32(uint32_t value) { return Put(value); }
    GhostBytes& U16(uint16_t value) { return Put(value); }
    GhostBytes& F32(float value) { return Put(value); }
    GhostBytes& Action(uint16_t type, uint16_t slot) { return U16(type).U16(slot); }
    GhostBytes& State(float w, float x, float y, float z, float px, float py, float pz)
    {
        return F32(w).F32(x).F32(y).F32(z).F32(px).F32(py).F32(pz);
    }
    GhostBytes& Name(const std::string& name)
    {
        U32(static_cast<uint32_t>(name.size() + 1));
        bytes.append(name);
        bytes.push_back('\0');
        return *this;
    }

    std::string bytes;
};
