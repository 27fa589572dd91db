#pragma once
#include "platform/gfx/Stereo.h"

namespace Vo
{

// What the renderer last knew of the stereo driver.
struct StereoState
{
    float eyeSeparation = 0.0f;
    float separation = 0.0f;
    float convergence = 0.0f;
    Gfx::Stereo::Handle* handle = nullptr;
    bool handleCreated = false;
    bool active = false;
    bool previousLosing = true;
};

} // namespace Vo
