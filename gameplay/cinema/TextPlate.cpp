#include "gameplay/cinema/TextPlate.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "graphics/text/BitmapFont.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

namespace Vo
{

namespace
{

// hud_plate.png's panel keeps 1 % of the picture's width and 6 % of its height clear at each
// side, and its rim takes 0.8 % of the width and 6.4 % of the height inside that: stretched
// behind more than one line, the rim grows with the plate and must stay off the words.
constexpr float EdgeX = 0.018f;
constexpr float EdgeY = 0.124f;
// Between the words and the rim, in lines: across, a third of a line, as far as the tutorial
// prompt's plate reaches beyond its words; down, what that plate leaves inside its rim behind
// one line (0.35 less the edge of a plate 1.7 lines high), so that the plates of rows 1.6 lines
// apart do not overlap.
constexpr float ClearanceX = 0.35f;
constexpr float ClearanceY = 0.14f;

RenderMesh* MeshOf(Hx::GameObject* plate)
{
    return plate ? static_cast<RenderMesh*>(plate->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

} // namespace

bool TextPlate::Words(const Text& text, Box& box)
{
    const float line = LineHeight(text);
    if (text.vertices.empty() || line <= 0.0f)
        return false;
    const float width = text.width * text.scale.x;
    box.left = text.rightAligned ? -width : text.centred ? -0.5f * width : text.offset.x;
    box.right = box.left + width;
    box.top = text.offset.y;
    const auto breaks =
        std::count_if(text.text.begin(), text.text.end(), [](char c) { return c == '|' || c == '\n'; });
    box.bottom = box.top - line * static_cast<float>(breaks + 1);
    return true;
}

float TextPlate::LineHeight(const Text& text)
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const BitmapFont* font = graphics && !text.vertices.empty() ? graphics->GetFont(text.font) : nullptr;
    if (!font || font->scaleH == 0)
        return 0.0f;
    return static_cast<float>(font->lineHeight) / static_cast<float>(font->scaleH) * text.lineGap *
           text.scale.y;
}

Hx::GameObject* TextPlate::Of(Hx::GameObject* owner)
{
    if (owner)
        for (Hx::GameObject* child : owner->GetChildren())
            if (MeshOf(child))
                return child;
    return nullptr;
}

void TextPlate::Cover(Hx::GameObject* plate, const Box& box, float line, float alpha)
{
    RenderMesh* mesh = MeshOf(plate);
    if (!mesh)
        return;
    const float width = box.right - box.left;
    const float height = box.top - box.bottom;
    const float marginX = (ClearanceX * line + EdgeX * width) / (1.0f - 2.0f * EdgeX);
    const float marginY = (ClearanceY * line + EdgeY * height) / (1.0f - 2.0f * EdgeY);
    Hx::Transform& transform = plate->GetTransform();
    transform.SetPos(Hx::Vec3(box.left - marginX, box.bottom - marginY, 0.0f));
    transform.SetScale(Hx::Vec3(width + 2.0f * marginX, height + 2.0f * marginY, 1.0f));
    mesh->SetColor1(Hx::Vec4(1.0f, 1.0f, 1.0f, alpha));
}

void TextPlate::Hide(Hx::GameObject* plate)
{
    if (RenderMesh* mesh = MeshOf(plate))
        mesh->SetColor1(Hx::Vec4(1.0f, 1.0f, 1.0f, 0.0f));
}

} // namespace Vo
