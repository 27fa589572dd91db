#pragma once
#include "graphics/DebugTextLine.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Vec3.h"

#include <cstdint>
#include <vector>

namespace Vo
{

// The debug drawings of the frame as plain lists: world and overlay lines (pairs of "p3cc"
// vertices with a packed 0xFFRRGGBB colour), points, spot markers, select boxes and circles
// in their shape colour, and the screen text lines. The renderer draws and empties the
// shape and line lists once per frame; text slots live on and are reused.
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

    struct ShapeMarker
    {
        Hx::Mtx44 transform;
        Hx::Vec3 color;
    };

    struct SelectBox
    {
        Hx::GameObjectHandle object;
        Hx::Vec3 color;
    };

    // Each component times 255 truncated toward zero; a result outside 0..255 gives 255.
    // Alpha 255.
    static uint32_t PackColor(const Hx::Vec3& rgb);

    void VSetLineColor(const Hx::Vec3& rgb) override { lineColor = PackColor(rgb); }
    void VDrawLine(const Hx::Vec3& from, const Hx::Vec3& to) override;
    void VDrawOverlayLine(const Hx::Vec3& from, const Hx::Vec3& to) override;
    void VSetShapeColor(const Hx::Vec3& rgb) override { shapeColor = rgb; }
    void VDrawPoint(const Hx::Vec3& point) override { points.push_back({point, shapeColor}); }
    void VDrawSpotMarker(const Hx::Mtx44& transform) override { spots.push_back({transform, shapeColor}); }
    void VDrawSelectBox(const Hx::GameObjectHandle& object) override
    {
        selectBoxes.push_back({object, shapeColor});
    }
    // Translation to the centre, the orientation whose third column is the normal, the
    // radius as scale.
    void VDrawCircle(const Hx::Vec3& normal, const Hx::Vec3& centre, float radius) override;
    // Takes the first free slot, else a new one.
    void VAddScreenText(const char* text, const Hx::Vec4& colour, float line) override;
    // Frees every text slot.
    void VClearScreenTexts() override;

    // Empties the shape and world line lists, not the overlay lines or the texts.
    void Clear();
    // Moves the on-screen texts and runs their lifetimes down, drawn or not.
    void AgeScreenTexts(float dt);

    uint32_t GetLineColor() const { return lineColor; }
    const Hx::Vec3& GetShapeColor() const { return shapeColor; }

    std::vector<LineVertex> worldLines;
    std::vector<LineVertex> overlayLines;
    std::vector<PointMarker> points;
    std::vector<ShapeMarker> spots;
    std::vector<SelectBox> selectBoxes;
    std::vector<ShapeMarker> circles;
    std::vector<DebugTextLine> screenTexts;

private:
    uint32_t lineColor = 0xFFFFFFFFu;
    Hx::Vec3 shapeColor = Hx::Vec3(1, 1, 1);
};

} // namespace Vo
