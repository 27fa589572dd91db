#include "levels/ReplayManager_.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/PlayerName.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vo
{

namespace
{

Text* LabelText(const PlayerName& tag)
{
    Hx::GameObject* label = tag.GetLabelObject();
    return label ? static_cast<Text*>(label->GetComponent(Text::ComponentId)) : nullptr;
}

// A label of three initials reaches this far to either side of its middle, and about this far
// above and below it, per unit of its scale; the settling step centres it by these. Labels of
// cars at other depths stand higher or lower and keep out of each other's way in rows.
const float LabelHalfWidth = 0.12f;
const float LabelHalfHeight = 0.06f;
// Side by side, labels keep this much room between them, per unit of their scales' sum.
const float LabelGap = 0.01f;

// Both tags of a pair have a drawn label; the first is earlier in the list. Overlapping labels
// move apart sideways, the one further right (the later one when they stand level) to the
// right, by the part of the overlap that the push rate allows: a crowd of cars shows its labels
// in a row at their own height, never in a tower.
void SeparatePair(PlayerName& a, Text& textA, PlayerName& b, Text& textB, float dt)
{
    Hx::Transform& placeA = textA.GetOwner()->GetTransform();
    Hx::Transform& placeB = textB.GetOwner()->GetTransform();
    const Hx::Vec3 positionA = placeA.GetLocalPos();
    const Hx::Vec3 positionB = placeB.GetLocalPos();
    const float s = textA.scale.x + textB.scale.x;
    const float apart = (LabelHalfWidth + LabelGap) * s;
    const float dx = std::fabs(positionB.x - positionA.x);
    if (dx >= apart || std::fabs(positionA.y - positionB.y) >= LabelHalfHeight * s)
        return;
    const bool bRight = positionB.x >= positionA.x;
    PlayerName& right = bRight ? b : a;
    PlayerName& left = bRight ? a : b;
    Hx::Transform& rightPlace = bRight ? placeB : placeA;
    Hx::Transform& leftPlace = bRight ? placeA : placeB;
    right.holdTimer = left.holdTimer = 0.1f;
    const float push = std::min(s * dt, (apart - dx) * 0.5f);
    right.shift += push;
    rightPlace.SetPosX(rightPlace.GetLocalPos().x + push);
    left.shift -= push;
    leftPlace.SetPosX(leftPlace.GetLocalPos().x - push);
}

uint32_t ShadedByte(float base, float distanceFactor, float overlapSum)
{
    return static_cast<uint32_t>(base * distanceFactor / overlapSum * 255.0f) & 0xFFu;
}

} // namespace

void ReplayManager_::HideNameTags()
{
    for (Hx::Component* listed : nameTags)
        if (Text* text = LabelText(*static_cast<PlayerName*>(listed)))
            text->drawMode = 0;
}

void ReplayManager_::ProjectNameTags()
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    Hx::GameObject* cameraObject = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    const auto* camera =
        cameraObject ? static_cast<const Camera*>(cameraObject->GetComponent(Camera::ComponentId)) : nullptr;
    if (!camera)
        return;
    for (Hx::Component* listed : nameTags)
    {
        auto* tag = static_cast<PlayerName*>(listed);
        Hx::GameObject* owner = tag->GetOwner();
        if (!owner)
            continue;
        const Hx::Vec3 position = owner->GetTransform().GetPos();
        const Hx::Vec4 clip =
            camera->projection * (camera->view * Hx::Vec4(position.x, position.y, position.z, 1.0f));
        tag->clipX = clip.x;
        tag->clipY = clip.y;
        tag->clipW = clip.w;
    }
}

void ReplayManager_::LayoutNameTags(float dt)
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;

    for (Hx::Component* listed : nameTags)
    {
        auto* tag = static_cast<PlayerName*>(listed);
        Text* text = LabelText(*tag);
        if (!text)
            continue;
        text->drawMode = Text::DrawHud;
        const float g = (tag->clipW - tag->nearDistance) / (tag->farDistance - tag->nearDistance);
        float opacity = tag->nearOpacity * (1.0f - g) + tag->farOpacity * g;
        if (g < 0.0f)
            opacity = std::max(0.0f, (tag->clipW - tag->minDistance) /
                                         (tag->nearDistance - tag->minDistance) * tag->nearOpacity);
        else if (g > 1.0f)
            opacity = std::max(0.0f, (tag->clipW - tag->maxDistance) / (tag->farDistance - tag->maxDistance) *
                                         tag->farOpacity);
        text->color.w = opacity;
        const float scale = std::clamp((tag->nearScale * (1.0f - g) + tag->farScale * g) / tag->clipW,
                                       tag->minScale, tag->maxScale);
        text->scale = Hx::Vec2(scale, scale);
        text->GetOwner()->GetTransform().SetPos(
            Hx::Vec3(w * 0.5f + w * (tag->clipX / tag->clipW) * 0.5f + tag->shift,
                     h * 0.5f + h * ((tag->clipY + 1.0f) / tag->clipW) * 0.5f, tag->clipW));
    }

    for (PlayerName* a = static_cast<PlayerName*>(nameTags.First()); a;
         a = static_cast<PlayerName*>(nameTags.Next(a)))
    {
        Text* textA = LabelText(*a);
        if (!textA || textA->color.w < 0.1f)
            continue;
        for (PlayerName* b = static_cast<PlayerName*>(nameTags.Next(a)); b;
             b = static_cast<PlayerName*>(nameTags.Next(b)))
            if (Text* textB = LabelText(*b); textB && textB->color.w >= 0.2f)
                SeparatePair(*a, *textA, *b, *textB, dt);
    }

    for (Hx::Component* listed : nameTags)
    {
        auto* tag = static_cast<PlayerName*>(listed);
        Text* text = LabelText(*tag);
        if (!text || text->color.w < 0.1f)
            continue;
        // Pushed aside, a label goes back over its car once nothing has pushed it for a while, the
        // faster the further out it stands, so that it follows its car when the crowd parts.
        if (tag->holdTimer > 0.0f)
            tag->holdTimer -= dt;
        else
        {
            const float back =
                std::max(std::max(tag->minScale * 3.5f, text->scale.x) * 0.2f, std::fabs(tag->shift) * 4.0f) *
                dt;
            tag->shift =
                tag->shift > 0.0f ? std::max(0.0f, tag->shift - back) : std::min(0.0f, tag->shift + back);
        }
        // The label's text hangs from its top left corner: move it so it sits centred above.
        Hx::Transform& place = text->GetOwner()->GetTransform();
        const Hx::Vec3 position = place.GetLocalPos();
        place.SetPos(Hx::Vec3(position.x - LabelHalfWidth * text->scale.x,
                              position.y + LabelHalfHeight * text->scale.x, 1.0f));
        text->color.w *= nameTagFade;
    }
}

void ReplayManager_::ShadeGhostsByOverlap()
{
    const auto onScreen = [](const PlayerName& tag) { return tag.clipW >= 1.0f && tag.clipW <= 100.0f; };
    for (PlayerName* a = static_cast<PlayerName*>(nameTags.First()); a;
         a = static_cast<PlayerName*>(nameTags.Next(a)))
    {
        if (!onScreen(*a))
            continue;
        for (PlayerName* b = static_cast<PlayerName*>(nameTags.Next(a)); b;
             b = static_cast<PlayerName*>(nameTags.Next(b)))
        {
            if (!onScreen(*b))
                continue;
            const float e = 2.0f / b->clipW + 2.0f / a->clipW;
            const float dx = b->clipX / b->clipW - a->clipX / a->clipW;
            const float dy = b->clipY / b->clipW - a->clipY / a->clipW;
            const float overlap = std::clamp((e * e - (dx * dx + dy * dy)) / (e * e), 0.0f, 1.0f);
            a->overlapSum += overlap;
            b->overlapSum += overlap;
        }
    }

    for (Hx::Component* listed : nameTags)
    {
        auto* tag = static_cast<PlayerName*>(listed);
        Hx::GameObject* owner = tag->GetOwner();
        if (auto* mesh =
                owner ? static_cast<RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr)
        {
            // Close to the camera the car goes dark; cars stacked on screen share their brightness.
            const float f = std::clamp((tag->clipW - 1.0f) / 6.0f, 0.0f, 1.0f);
            const float sum = tag->overlapSum;
            mesh->color1 = (mesh->color1 & 0xFF000000u) | ShadedByte(tag->baseColor[0], f, sum) << 16 |
                           ShadedByte(tag->baseColor[1], f, sum) << 8 | ShadedByte(tag->baseColor[2], f, sum);
        }
        tag->overlapSum = 1.0f;
    }
}

} // namespace Vo
