#pragma once
#include "tools/scenery/SceneryMesh.h"

#include <string>

namespace Vo
{

// How a level's surroundings look: the ground and its water, the buildings that stand on it,
// the far skyline and the sky.
struct SceneryTheme
{
    enum Kind
    {
        Tower,   // an office or housing block with windows, a beacon on the tall ones
        Shed,    // a long low warehouse or workshop
        Crane,   // a dock crane: legs, a beam, a jib
        Stack,   // shipping containers in a pile
        Tank,    // a round storage tank
        Chimney, // a tall stack with a warning light
        Tree,    // a trunk and a crown
        Mast,    // a floodlight mast
        KindCount
    };

    const char* name;
    SceneryMesh::Colour low;   // the ground by the road
    SceneryMesh::Colour high;  // the hills
    SceneryMesh::Colour water; // unused where waterShare is 0
    float waterShare;          // of the open ground under water, 0 to 1
    bool canals;               // the water runs in straight canals instead of basins
    float hills;               // the hills' height away from the road
    float rim;                 // how far the ground rises toward the edge of the scenery
    float spacing;             // between the places a building may stand
    float density;             // the share of those places that get one
    float weights[KindCount];  // how often each kind is chosen
    float lowest, tallest;     // a tower's height range
    SceneryMesh::Colour walls[3];
    SceneryMesh::Colour roof;
    SceneryMesh::Colour lamp; // window and lamp light
    float litShare;           // of the windows, 0 to 1
    SceneryMesh::Colour far;  // the far skyline
    float farLowest, farTallest;
    SceneryMesh::Colour zenith, horizon;
    float clouds, stars; // 0 to 1

    // The theme of that name, or null.
    static const SceneryTheme* Find(const std::string& name);
};

} // namespace Vo
