#pragma once

namespace Vo
{

// One step of the frame: a built-in step of the renderer or the drawing of a pass.
struct FrameStep
{
    enum Kind
    {
        Kind_Builtin = 0,
        Kind_Pass = 1,
    };

    int kind = Kind_Builtin;
    // The built-in step number or the pass index.
    int value = 0;
};

} // namespace Vo
