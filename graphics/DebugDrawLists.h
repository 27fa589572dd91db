#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/math/Vec3.h"

#include <cstdint>
#include <vector>

namespace Vo
{

// The frame's world debug drawings as plain lists: line vertices in pairs with a packed
// 0xFFRRGGBB colour, and point markers with their colour. The renderer draws and clears
// them once per frame.
class DebugDrawLists : public Hx::IDebugDraw
{
public:
    struct LineVertex
    {
        Hx::Vec3 position;
        uint32_t color;
    };

    struct PointMarker
    {
        Hx::Vec3 position;
        Hx::Vec3 color;
    };

    // Each component times 255, held to 0..255; alpha 255.
    static uint32_t PackColor(const Hx::Vec3& rgb);

    void VSetLineColor(const Hx::Vec3& rgb) override { lineColor = PackColor(rgb); }
    void VDrawLine(const Hx::Vec3& from, const Hx::Vec3& to) override;
    void VSetShapeColor(const Hx::Vec3& rgb) override { shapeColor = rgb; }
    void VDrawPoint(const Hx::Vec3& point) override { points.push_back({point, shapeColor}); }

    void Clear();

    uint32_t GetLineColor() const { return lineColor; }
    const Hx::Vec3& GetShapeColor() const { return shapeColor; }
    const std::vector<LineVertex>& GetLineVertices() const { return lineVertices; }
    const std::vector<PointMarker>& GetPoints() const { return points; }

private:
    uint32_t lineColor = 0xFFFFFFFFu;
    Hx::Vec3 shapeColor = Hx::Vec3(1, 1, 1);
    std::vector<LineVertex> lineVertices;
    std::vector<PointMarker> points;
};

} // namespace Vo
