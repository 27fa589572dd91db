#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Vo
{

class LevelChunk;

// One chunk of a generated track, in track order: the catalogue chunk, where its origin stands
// (the previous chunk's exit, at the track's scale), its exit in the world, where the next
// chunk's origin goes, and the controller object that shows it once revealed.
struct PlacedChunk
{
    LevelChunk* chunk = nullptr;
    Hx::Vec3 position = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 orientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    float scale = 1.0f;
    Hx::Vec3 attachPosition = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 attachOrientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::GameObjectHandle object;
};

} // namespace Vo
