#include "graphics/DebugDrawLists.h"

#include "hexmoor/core/Debug.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

uint32_t ToByte(float component)
{
    const float scaled = std::trunc(component * 255.0f);
    // Not-a-number fails the test and is out of range like the others.
    if (!(scaled >= 0.0f && scaled <= 255.0f))
        return 255;
    return static_cast<uint32_t>(scaled);
}

} // namespace

uint32_t DebugDrawLists::PackColor(const Hx::Vec3& rgb)
{
    return 0xFF000000u | ToByte(rgb.x) << 16 | ToByte(rgb.y) << 8 | ToByte(rgb.z);
}

// A line is kept as its second point, then its first.
void DebugDrawLists::VDrawLine(const Hx::Vec3& from, const Hx::Vec3& to)
{
    worldLines.push_back({to, lineColor});
    worldLines.push_back({from, lineColor});
}

void DebugDrawLists::VDrawOverlayLine(const Hx::Vec3& from, const Hx::Vec3& to)
{
    overlayLines.push_back({to, lineColor});
    overlayLines.push_back({from, lineColor});
}

// A normal along (1, 1, 0) leaves LookAt without a sideways axis; such a circle is turned
// with the up vector (0, 0, 1) instead, so it still lies across its normal. A zero normal
// gives no circle.
void DebugDrawLists::VDrawCircle(const Hx::Vec3& normal, const Hx::Vec3& centre, float radius)
{
    if (normal.LengthSq() == 0.0f)
        return;
    const Hx::Vec3 up(1.0f, 1.0f, 0.0f);
    const bool parallel = normal.Normalize().Cross(up).LengthSq() < 1e-8f;
    const Hx::Mtx33 orientation = Hx::Mtx33::LookAt(normal, parallel ? Hx::Vec3(0.0f, 0.0f, 1.0f) : up);
    circles.push_back(
        {Hx::Mtx44(orientation, centre) * Hx::Mtx44::Scale(radius, radius, radius), shapeColor});
}

void DebugDrawLists::VAddScreenText(const char* text, const Hx::Vec4& colour, float line)
{
    DebugTextLine* slot = nullptr;
    for (DebugTextLine& existing : screenTexts)
        if (existing.lifetime < 0.0f)
        {
            slot = &existing;
            break;
        }
    if (!slot)
        slot = &screenTexts.emplace_back();
    slot->color = colour;
    slot->lifetime = 4.0f;
    slot->x = -8.0f;
    slot->y = 4.0f - line;
    slot->size = 10.0f;
    slot->velocityX = 0.0f;
    slot->velocityY = 0.0f;
    slot->text = text ? text : "";
    // Told as the announcer tells its lines, so that a run shows any other text a player saw.
    std::string said = slot->text;
    std::replace(said.begin(), said.end(), '\n', '/');
    Debug::Verbose("[screen text] \"%s\"", said.c_str());
}

void DebugDrawLists::VClearScreenTexts()
{
    for (DebugTextLine& line : screenTexts)
        line.lifetime = -1.0f;
}

void DebugDrawLists::AgeScreenTexts(float dt)
{
    for (DebugTextLine& line : screenTexts)
        if (line.lifetime >= 0.0f)
        {
            line.x += line.velocityX * dt;
            line.y += line.velocityY * dt;
            line.lifetime -= 2.0f * dt;
        }
}

void DebugDrawLists::Clear()
{
    worldLines.clear();
    points.clear();
    spots.clear();
    selectBoxes.clear();
    circles.clear();
}

} // namespace Vo
