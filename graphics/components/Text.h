#pragma once
#include "graphics/text/TextVertex.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <string>
#include <vector>

namespace Vo
{
struct BitmapFont;
}

// A string in a bitmap font, laid out once into glyph quads and drawn with its object's
// transform: in the scene (draw mode 1) or over the HUD (draw mode 2). Other modes are laid
// out but never drawn.
class Text : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_Text;

    enum DrawMode : int
    {
        DrawWorld = 1,
        DrawHud = 2,
    };

    using Vertex = Vo::TextVertex;

    ~Text() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    // Both do nothing when the text already is (or is not) listed: the engine deactivates
    // before sleep and activates before waking, and the hooks repeat it.
    void VActivate() override;
    void VDeactivate() override;
    void VOnSleep() override;
    void VOnAwake() override;

    // Lays the text out in its font; a font that is not loaded leaves it empty.
    void Layout();
    void LayoutWith(const Vo::BitmapFont& font);
    // Puts the laid-out right edge on x, keeping the world y and z.
    void AlignRight(float x);
    float GetHeight() const { return -bottom * scale.y; }
    // The world height of the bottom of a line of this text's font and gaps.
    float MeasureLineBottom();
    bool IsListed() const { return systemLink.IsLinked(); }

    std::string text;
    std::string font;
    bool wrapFlag = false;
    float wrapValue = 0.0f;
    float letterGap = 0.0f;
    float lineGap = 0.0f;
    float wordGap = 0.0f;
    Hx::Vec4 color;
    Hx::Vec2 scale;
    Hx::Vec3 offset;
    int drawMode = 0;
    float width = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    std::vector<Vertex> vertices;
    bool rightAligned = false;
    bool centred = false;
};
