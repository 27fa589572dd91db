#pragma once
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"

// The debug-draw facade: free functions through which game code, physics and tools draw
// for diagnosis. They only record requests with the current debug drawer (the renderer's
// lists); without one they do nothing.

void DebugSetLineColor(const Hx::Vec3& colour);
void DebugSetShapeColor(const Hx::Vec3& colour);
void DebugDrawLine(const Hx::Vec3& a, const Hx::Vec3& b);
void DebugDrawOverlayLine(const Hx::Vec3& a, const Hx::Vec3& b);
void DebugDrawPoint(const Hx::Vec3& p);
// `count` points from 3 x count floats.
void DebugDrawPoints(unsigned count, const float* xyz);
void DebugDrawAABB(const Hx::Vec3& a, const Hx::Vec3& b);
// The box of half extents `h` around `c`, its axes the columns of the row-major 3x3.
void DebugDrawOrientedBox(const Hx::Vec3& h, const Hx::Vec3& c, const float* orientation);
// Twelve lines around `centre`; `u` and `v` carry the radius.
void DebugDrawWireCircle(const Hx::Vec3& centre, const Hx::Vec3& u, const Hx::Vec3& v);
void DebugDrawCircle(const Hx::Vec3& centre, const Hx::Vec3& normal, float radius);
// The three axes of `m` in red, green and blue; the line colour stays blue.
void DebugDrawAxes(const Hx::Mtx44& m);
// A formatted line of screen text, kept to 1023 characters, while debug text is on.
void DebugPrintLine(const Hx::Vec4& colour, float line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void DebugPrint(const Hx::Vec4& colour, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The process-wide debug-text switch, on at start.
bool DebugTextEnabled();
void DebugSetTextEnabled(bool enabled);
