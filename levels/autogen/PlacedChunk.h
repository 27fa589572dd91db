#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Vo
{

class LevelChunk;

// One chunk of a generated track, in track order: the catalogue chunk, its controller object
// (where there is a game) and where that stands (joined to the previous chunk's exit, at the
// track's scale), and its exit in the world, where the next chunk's entry joins.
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
