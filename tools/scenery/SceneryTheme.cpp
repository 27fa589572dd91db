#include "tools/scenery/SceneryTheme.h"

namespace Vo
{

namespace
{

//                          Tower Shed Crane Stack Tank Chimney Tree Mast
const SceneryTheme Themes[] = {
    // The docks: quays round basins of harbour water, warehouses, cranes and container piles
    // under an afternoon sky with fair-weather clouds.
    {"docks",
     {0.42f, 0.41f, 0.38f},
     {0.36f, 0.38f, 0.3f},
     {0.12f, 0.22f, 0.28f},
     0.42f,
     false,
     18.0f,
     34.0f,
     44.0f,
     0.55f,
     {2, 4, 1.2f, 2.5f, 0, 0, 0.3f, 0.2f},
     14.0f,
     55.0f,
     {{0.55f, 0.42f, 0.33f}, {0.45f, 0.47f, 0.5f}, {0.62f, 0.58f, 0.5f}},
     {0.28f, 0.27f, 0.26f},
     {1.0f, 0.82f, 0.5f},
     0.25f,
     {0.34f, 0.38f, 0.46f},
     40.0f,
     140.0f,
     {0.2f, 0.38f, 0.72f},
     {0.78f, 0.74f, 0.66f},
     0.55f,
     0.0f},
    // The canal: brick and stone blocks along straight canals, an evening sky going pink.
    {"canal",
     {0.4f, 0.37f, 0.34f},
     {0.32f, 0.36f, 0.26f},
     {0.1f, 0.2f, 0.22f},
     1.0f,
     true,
     14.0f,
     30.0f,
     40.0f,
     0.7f,
     {6, 1.5f, 0, 0, 0, 0.3f, 1.2f, 0.3f},
     16.0f,
     48.0f,
     {{0.52f, 0.3f, 0.22f}, {0.6f, 0.52f, 0.42f}, {0.42f, 0.26f, 0.2f}},
     {0.22f, 0.2f, 0.22f},
     {1.0f, 0.78f, 0.45f},
     0.45f,
     {0.3f, 0.28f, 0.36f},
     40.0f,
     120.0f,
     {0.16f, 0.2f, 0.45f},
     {0.95f, 0.6f, 0.48f},
     0.45f,
     0.1f},
    // The skyline: towers crowding the road under a night sky full of stars.
    {"skyline",
     {0.24f, 0.25f, 0.28f},
     {0.2f, 0.22f, 0.26f},
     {0.06f, 0.08f, 0.12f},
     0.0f,
     false,
     10.0f,
     26.0f,
     46.0f,
     0.75f,
     {8, 1, 0, 0, 0, 0, 0.4f, 0.4f},
     40.0f,
     190.0f,
     {{0.3f, 0.36f, 0.44f}, {0.42f, 0.44f, 0.48f}, {0.26f, 0.28f, 0.33f}},
     {0.16f, 0.17f, 0.2f},
     {1.0f, 0.88f, 0.62f},
     0.6f,
     {0.16f, 0.18f, 0.26f},
     80.0f,
     260.0f,
     {0.02f, 0.03f, 0.1f},
     {0.2f, 0.24f, 0.42f},
     0.12f,
     0.9f},
    // The yard: tanks, chimneys and sheds on bare earth under a smoky orange dusk.
    {"yard",
     {0.36f, 0.3f, 0.24f},
     {0.3f, 0.26f, 0.2f},
     {0.1f, 0.1f, 0.08f},
     0.12f,
     false,
     16.0f,
     30.0f,
     42.0f,
     0.6f,
     {0.8f, 3, 0.4f, 1.2f, 3, 1.5f, 0, 0.6f},
     12.0f,
     40.0f,
     {{0.45f, 0.42f, 0.38f}, {0.5f, 0.36f, 0.26f}, {0.36f, 0.38f, 0.4f}},
     {0.25f, 0.22f, 0.2f},
     {1.0f, 0.66f, 0.3f},
     0.3f,
     {0.3f, 0.24f, 0.22f},
     40.0f,
     130.0f,
     {0.3f, 0.22f, 0.3f},
     {0.98f, 0.58f, 0.3f},
     0.65f,
     0.0f},
    // The park: green hills, trees, a few low buildings and floodlights under a clear morning.
    {"park",
     {0.34f, 0.42f, 0.26f},
     {0.3f, 0.4f, 0.22f},
     {0.14f, 0.26f, 0.32f},
     0.18f,
     false,
     26.0f,
     40.0f,
     36.0f,
     0.6f,
     {0.8f, 0.8f, 0, 0, 0, 0, 6, 0.5f},
     10.0f,
     30.0f,
     {{0.7f, 0.66f, 0.58f}, {0.55f, 0.5f, 0.46f}, {0.62f, 0.64f, 0.66f}},
     {0.4f, 0.24f, 0.2f},
     {1.0f, 0.9f, 0.7f},
     0.15f,
     {0.36f, 0.42f, 0.46f},
     30.0f,
     90.0f,
     {0.22f, 0.46f, 0.82f},
     {0.76f, 0.84f, 0.9f},
     0.3f,
     0.0f},
};

} // namespace

const SceneryTheme* SceneryTheme::Find(const std::string& name)
{
    for (const SceneryTheme& theme : Themes)
        if (name == theme.name)
            return &theme;
    return nullptr;
}

} // namespace Vo
