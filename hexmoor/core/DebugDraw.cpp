/*
 * Turns debug shapes and text into requests to the current IDebugDraw. Boxes, wire circles and
 * axes are broken down into single lines, while points, overlay lines and normal-based circles go
 * to the drawer directly. The drawer is looked up anew for each line, so a shape drawn without one
 * simply vanishes. The text switch affects printed text and leaves shapes alone.
 */
#include "hexmoor/core/DebugDraw.h"

#include "hexmoor/core/IDebugDraw.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace
{

bool textEnabled = true;

void Line(const Hx::Vec3& a, const Hx::Vec3& b)
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        draw->VDrawLine(a, b);
}

// The twelve edges of the box whose corner i is corners[i], bit 0 choosing x, 1 y, 2 z.
void BoxEdges(const Hx::Vec3 (&corners)[8])
{
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                Line(corners[i], corners[i | bit]);
}

void PrintVa(const Hx::Vec4& colour, float line, const char* format, va_list arguments)
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!textEnabled || !draw)
        return;
    char buffer[1024];
    // Longer text is cut to fit, and the buffer stays terminated.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    draw->VAddScreenText(buffer, colour, line);
}

} // namespace

void DebugSetLineColor(const Hx::Vec3& colour)
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        draw->VSetLineColor(colour);
}

void DebugSetShapeColor(const Hx::Vec3& colour)
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        draw->VSetShapeColor(colour);
}

void DebugDrawLine(const Hx::Vec3& a, const Hx::Vec3& b)
{
    Line(a, b);
}

void DebugDrawOverlayLine(const Hx::Vec3& a, const Hx::Vec3& b)
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        draw->VDrawOverlayLine(a, b);
}

void DebugDrawPoint(const Hx::Vec3& p)
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        draw->VDrawPoint(p);
}

void DebugDrawPoints(unsigned count, const float* xyz)
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw || !xyz)
        return;
    for (unsigned i = 0; i < count; ++i)
        draw->VDrawPoint(Hx::Vec3(xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]));
}

void DebugDrawAABB(const Hx::Vec3& a, const Hx::Vec3& b)
{
    Hx::Vec3 corners[8];
    // Corner 5 takes x and z from b and y from a. The two points may be any opposite corners, as
    // no order between them is assumed.
    for (int i = 0; i < 8; ++i)
        corners[i] = Hx::Vec3(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z);
    BoxEdges(corners);
}

void DebugDrawOrientedBox(const Hx::Vec3& h, const Hx::Vec3& c, const float* orientation)
{
    if (!orientation)
        return;
    // Elements 0, 3 and 6 form the first column of the row-major matrix; scaled by the half
    // extent, it reaches from the centre to a face.
    const Hx::Vec3 x = Hx::Vec3(orientation[0], orientation[3], orientation[6]) * h.x;
    const Hx::Vec3 y = Hx::Vec3(orientation[1], orientation[4], orientation[7]) * h.y;
    const Hx::Vec3 z = Hx::Vec3(orientation[2], orientation[5], orientation[8]) * h.z;
    Hx::Vec3 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = c + (i & 1 ? x : -x) + (i & 2 ? y : -y) + (i & 4 ? z : -z);
    BoxEdges(corners);
}

void DebugDrawWireCircle(const Hx::Vec3& centre, const Hx::Vec3& u, const Hx::Vec3& v)
{
    // Cosines and sines of 0, 30, ..., 330 degrees, with cos 30 as sqrt(3) / 2.
    const float c30 = std::sqrt(3.0f) / 2.0f;
    // One table serves for both functions, since the sine of an angle is the cosine 90 degrees, or
    // three entries, earlier; adding 9 modulo 12 steps back three without going negative. Point 0
    // is thus centre + v, and point 3, with cosine 0 and sine 1, is centre + u.
    const float cosines[12] = {1, c30, 0.5f, 0, -0.5f, -c30, -1, -c30, -0.5f, 0, 0.5f, c30};
    Hx::Vec3 points[12];
    for (int i = 0; i < 12; ++i)
        points[i] = centre + v * cosines[i] + u * cosines[(i + 9) % 12];
    // The modulo joins point 11 back to point 0 and closes the ring.
    for (int i = 0; i < 12; ++i)
        Line(points[i], points[(i + 1) % 12]);
}

void DebugDrawCircle(const Hx::Vec3& centre, const Hx::Vec3& normal, float radius)
{
    if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        draw->VDrawCircle(normal, centre, radius);
}

void DebugDrawAxes(const Hx::Mtx44& m)
{
    // The translation sits in the fourth column of the row-major matrix, and axis k in column k.
    // The axes are drawn at their stored length, so any scale in the matrix shows.
    const Hx::Vec3 origin(m.m[3], m.m[7], m.m[11]);
    const Hx::Vec3 colours[3] = {Hx::Vec3(1, 0, 0), Hx::Vec3(0, 1, 0), Hx::Vec3(0, 0, 1)};
    for (int k = 0; k < 3; ++k)
    {
        DebugSetLineColor(colours[k]);
        Line(origin, origin + Hx::Vec3(m.m[k], m.m[4 + k], m.m[8 + k]));
    }
}

void DebugPrintLine(const Hx::Vec4& colour, float line, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintVa(colour, line, format, arguments);
    va_end(arguments);
}

void DebugPrint(const Hx::Vec4& colour, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintVa(colour, 0.0f, format, arguments);
    va_end(arguments);
}

bool DebugTextEnabled()
{
    return textEnabled;
}

void DebugSetTextEnabled(bool enabled)
{
    textEnabled = enabled;
}
