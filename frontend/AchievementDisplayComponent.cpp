/*
 * Shows pop-up banners one after another, each with a title, a picture and a sound.
 * OnAchievementMessage just queues an entry; VUpdate takes the next entry when no banner is up,
 * then times, places and hides it. Get finds the banner object by name or creates it. Other code
 * can shift the banner from its base position through a stack of offsets, which VUpdate reads
 * while the banner shows.
 */
#include "frontend/AchievementDisplayComponent.h"

#include "audio/GhostEngine_.h"
#include "frontend/menus/MenuClock.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/AchievementMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <cstdio>

namespace Vo
{

namespace
{

// Indexed by the banner's kind in SetPicture, so the order has to match the kind constants.
constexpr const char* Pictures[] = {"achievement_unlocked.png", "new_level_unlocked.png",
                                    "vehicle_unlocked.png"};

// Gives null for a null object as well as for a missing component, so callers test just the
// result.
RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

} // namespace

// Returns null when there is no factory, the blueprint yields no object or the object lacks this
// component. VInitialize names the object, which lets later calls find it.
AchievementDisplayComponent* AchievementDisplayComponent::Get()
{
    if (!G::Factory)
        return nullptr;
    Hx::GameObject* banner = G::Factory->GetGameObject(ObjectName);
    if (!banner)
    {
        banner = G::Factory->CreateObject(Blueprint);
        if (!banner)
            return nullptr;
        banner->Initialize(0);
    }
    return static_cast<AchievementDisplayComponent*>(banner->GetComponent(ComponentId));
}

void AchievementDisplayComponent::VInitialize(int)
{
    // The banner answers to its name wherever it was made; a second one stays unnamed.
    if (G::Factory && owner && !G::Factory->GetGameObject(ObjectName))
        G::Factory->SetObjectName(owner->GetHandle(), ObjectName);
    displayTimer = 0.0f;
    // Must be set before Hide, which copies the duration into the timer.
    displayDuration = 3.3f;
    Hide();
    offsets.reserve(5);
}

void AchievementDisplayComponent::VUpdate(float dt)
{
    if (showing)
    {
        // A banner raised over the pause page (a reset from it) goes on the menus' time.
        displayTimer += MenuClock::Step(dt);
        // A negative duration never runs out; such a banner stays until Hide is called some other
        // way.
        if (displayDuration >= 0.0f && displayTimer > displayDuration)
        {
            Hide();
            Debug::Verbose("[pop-up] gone");
            // A waiting entry is taken at the next update, so two banners are separated by one
            // update without any.
            return;
        }
        const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
        const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
        const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
        // On a back buffer 720 high the banner is 0.08 * 720 = 57.6 high and 4 * 57.6 = 230.4
        // wide.
        const float bannerHeight = 0.08f * h;
        const float bannerWidth = 4.0f * bannerHeight;
        Hx::Vec3 position(BaseX * w, BaseY * h, 0.0f);
        // Just the offset pushed last counts; offsets are not added up.
        if (!offsets.empty())
            position = Hx::Vec3(position.x + offsets.back().x, position.y + offsets.back().y, 0.0f);
        if (owner)
        {
            owner->GetTransform().SetPos(position);
            owner->GetTransform().SetScale(Hx::Vec3(bannerWidth, bannerHeight, 1.0f));
        }
        if (Text* text = TextOf(owner))
            PlaceTitle(*text, bannerWidth);
    }
    if (!showing && !queue.empty())
    {
        // Text and picture are set before Show makes the banner visible.
        SetText(queue.front().text);
        SetPicture(queue.front().kind);
        Show();
        Debug::Verbose("[pop-up] kind %d: %s", queue.front().kind, queue.front().text.c_str());
        // Removed last, because the lines above still read the front entry.
        queue.pop_front();
    }
}

// The picture's plate spans the banner with a rounded rim, and its emblem takes the right end
// from 3/8 of the width on: the title starts inside the rim, its glyphs' middle on the banner's,
// and a long one is narrowed to end before the emblem.
void AchievementDisplayComponent::PlaceTitle(Text& text, float bannerWidth)
{
    // Both are fractions of the banner's width, with 0 at its middle: a title that fills the room
    // ends at -0.4375 + 0.75 = 0.3125, short of 0.375.
    constexpr float Start = -0.4375f;
    constexpr float Room = 0.75f;
    text.scale = Hx::Vec2(bannerWidth, bannerWidth);
    // A text width of 1.5 gives an x scale of 0.75 / 1.5 = 0.5 times the banner's width; the
    // height is not reduced.
    if (text.width > Room)
        text.scale.x = Room * bannerWidth / text.width;
    // The middle of top and bottom is scaled and negated: a top of 0.1 and a bottom of -0.02 shift
    // the text by -0.04 times the y scale.
    text.offset = Hx::Vec3(Start * bannerWidth, -0.5f * (text.top + text.bottom) * text.scale.y, 0.0f);
}

void AchievementDisplayComponent::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&showing, "Currently Displayed", nullptr);
    visitor->VVisitFloat(&displayTimer, "Display Timer", nullptr);
    visitor->VVisitFloat(&displayDuration, "Display Duration (seconds)", nullptr);
}

void AchievementDisplayComponent::VOnActivate()
{
    Hx::Message_System::GetInstance()->Subscribe(this, &AchievementDisplayComponent::OnAchievementMessage,
                                                 AchievementMessage::Id);
}

void AchievementDisplayComponent::VOnDeactivate()
{
    // Existence is tested first, as the message system may be gone by the time the banner is
    // deactivated.
    if (Hx::Message_System::Exists())
        Hx::Message_System::GetInstance()->Unsubscribe(this, AchievementMessage::Id);
}

void AchievementDisplayComponent::Show()
{
    if (RenderMesh* mesh = MeshOf(owner))
        mesh->visible = true;
    if (Text* text = TextOf(owner))
        text->drawMode = 2;
    // Restarted here, so each banner gets the full duration.
    displayTimer = 0.0f;
    showing = true;
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(PopupSound, Hx::GhostEngine_::DefaultObject);
}

void AchievementDisplayComponent::Hide()
{
    if (RenderMesh* mesh = MeshOf(owner))
        mesh->visible = false;
    if (Text* text = TextOf(owner))
        text->drawMode = 0;
    displayTimer = displayDuration;
    showing = false;
}

void AchievementDisplayComponent::SetText(const std::string& content)
{
    if (Text* text = TextOf(owner))
    {
        text->text = content;
        // Laid out again after the change, before PlaceTitle reads the text's measures.
        text->Layout();
    }
}

void AchievementDisplayComponent::SetPicture(int kind)
{
    RenderMesh* mesh = MeshOf(owner);
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    // A kind outside the range keeps the previous picture instead of indexing past the table.
    if (kind < AchievementKind || kind > VehicleKind || !mesh || mesh->materialNames.empty() || !graphics)
        return;
    // The banner's material is its own, so changing it changes no other object.
    graphics->GetMaterialLibrary()
        .GetMaterial(mesh->materialNames.front())
        ->SetTexture("Diffuse1", Pictures[kind]);
}

// Turns a wanted screen position into an offset from the base position; VUpdate adds the base
// again, which puts the banner at x, y. The result fits the present back buffer size and has to be
// worked out anew after a resize.
Hx::Vec3 AchievementDisplayComponent::OffsetTo(float x, float y)
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    return Hx::Vec3(x - BaseX * w, y - BaseY * h, 0.0f);
}

void AchievementDisplayComponent::PushOffset(const Hx::Vec3& offset)
{
    offsets.push_back(offset);
    std::printf("ADC> Pushed Offset\n");
}

// Brings back the offset pushed before, or the base position when none is left; popping an empty
// stack does nothing.
void AchievementDisplayComponent::PopOffset()
{
    if (offsets.empty())
        return;
    offsets.pop_back();
    std::printf("ADC> Popped Offset\n");
}

void AchievementDisplayComponent::OnAchievementMessage(Hx::IMessage* message)
{
    // The cast relies on the subscription being for AchievementMessage::Id alone. Several messages
    // in one update wait in the queue and are shown in order of arrival.
    queue.push_back({AchievementKind, static_cast<AchievementMessage*>(message)->title});
}

} // namespace Vo
