#pragma once
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Hx
{

// Where debug drawings go: lines in the current line colour, shapes in the current shape
// colour, and timed lines of screen text, collected by the renderer for the frame. The
// engine and the debug-draw facade draw through the process-wide current implementation;
// with none installed, debug drawings cost nothing and show nothing.
class IDebugDraw
{
public:
    virtual ~IDebugDraw() = default;

    // Colours are RGB with components 0..1.
    virtual void VSetLineColor(const Vec3& rgb) = 0;
    virtual void VDrawLine(const Vec3& from, const Vec3& to) = 0;
    virtual void VSetShapeColor(const Vec3& rgb) = 0;
    virtual void VDrawPoint(const Vec3& point) = 0;
    // The rest are the renderer's own; a drawer that only collects lines and points (a
    // test's recorder) ignores them.
    // Drawn over everything after the screen text, with the HUD's matrices.
    virtual void VDrawOverlayLine(const Vec3& from, const Vec3& to) {}
    virtual void VDrawSpotMarker(const Mtx44& transform) {}
    // The object's box; nothing once the object is gone.
    virtual void VDrawSelectBox(const GameObjectHandle& object) {}
    virtual void VDrawCircle(const Vec3& normal, const Vec3& centre, float radius) {}
    // A line of screen text that lives two seconds; line k starts k lines down.
    virtual void VAddScreenText(const char* text, const Vec4& colour, float line) {}
    // Takes every line of screen text off the screen at once, as a level is left.
    virtual void VClearScreenTexts() {}

    // Null when nothing is installed.
    static IDebugDraw* GetCurrent() { return current; }
    // Not owned; null removes the current one.
    static void SetCurrent(IDebugDraw* drawer) { current = drawer; }

private:
    static inline IDebugDraw* current = nullptr;
};

} // namespace Hx
