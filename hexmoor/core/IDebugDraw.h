#pragma once
#include "hexmoor/math/Vec3.h"

namespace Hx
{

// Where the engine's debug drawings go: world-space lines in the current line colour and
// point markers in the current shape colour, collected by the renderer for the frame.
// The engine draws through the process-wide current implementation; with none installed
// its debug drawings cost nothing and show nothing.
class IDebugDraw
{
public:
    virtual ~IDebugDraw() = default;

    // Colours are RGB with components 0..1.
    virtual void VSetLineColor(const Vec3& rgb) = 0;
    virtual void VDrawLine(const Vec3& from, const Vec3& to) = 0;
    virtual void VSetShapeColor(const Vec3& rgb) = 0;
    virtual void VDrawPoint(const Vec3& point) = 0;

    // Null when nothing is installed.
    static IDebugDraw* GetCurrent() { return current; }
    // Not owned; null removes the current one.
    static void SetCurrent(IDebugDraw* drawer) { current = drawer; }

private:
    static inline IDebugDraw* current = nullptr;
};

} // namespace Hx
