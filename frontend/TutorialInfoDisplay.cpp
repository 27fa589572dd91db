/*
 * Shows tutorial prompts on the HUD, either a numbered case or a timed text, and has the announcer
 * speak them. ShowCase and DisplayText set the label and a request flag, and VUpdate turns these
 * into position, fading, sounds and the plate behind the words. The flag lasts for one update, so
 * a case stays up only while it is asked for again, whereas a timed text holds itself up until its
 * time is over.
 */
#include "frontend/TutorialInfoDisplay.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>
#include <string>

namespace
{

// What the announcer reads for each case, in order: with a pad connected, and with the keyboard.
struct CaseLines
{
    // A zero marks an unused second slot, which ShowCase passes over.
    uint32_t pad[2];
    uint32_t keyboard[2];
};

constexpr CaseLines Announcements[TutorialInfoDisplay::CaseCount] = {
    {{0xAF9B597B, 0x98E5DFB7}, {0x4FC21801, 0xD4D4ACD9}},
    {{0x5B8F8300, 0}, {0x9B51AA2F, 0}},
    {{0xFAA6CB99, 0}, {0xED57ACFF, 0}},
    {{0xDF781527, 0}, {0xECC53A93, 0}},
    {{0x72700DB7, 0}, {0x60DBE0FE, 0}},
    {{0xAC60F433, 0}, {0x0D1FC1BD, 0}},
    {{0xCD899A77, 0}, {0x4595F498, 0}},
};

Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

bool PadConnected()
{
    const Hx::Input_::Pad* pad = Hx::Input_::GetPad(0);
    return pad && pad->connected;
}

void PostSound(uint32_t event)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(event, Hx::GhostEngine_::DefaultObject);
}

} // namespace

// Forgets which cases were spoken, so they are announced again after a new initialisation.
void TutorialInfoDisplay::VInitialize(int)
{
    announced.fill(false);
    if (Text* label = TextOf(owner))
        label->centred = true;
}

void TutorialInfoDisplay::VSerialize(Hx::IStream* stream, unsigned)
{
    for (int number = 0; number < CaseCount; ++number)
    {
        // The names run from "Case 0 Keyboard String" upward, with the keyboard text ahead of the
        // pad text for each case.
        const std::string name = "Case " + std::to_string(number);
        stream->Serialize(cases[number].keyboard, (name + " Keyboard String").c_str(), "String");
        stream->Serialize(cases[number].pad, (name + " Xbox String").c_str(), "String");
    }
}

void TutorialInfoDisplay::ShowCase(int number)
{
    if (number < 0 || number >= CaseCount)
    {
        // Distance checks ask every frame, so the warning is limited to the first bad number.
        if (!caseReported)
            Debug::Warning(2, __FILE__, __LINE__, "TutorialInfoDisplay::ShowCase",
                           "a distance check asks for case %d; the cases run from 0 to %d", number,
                           CaseCount - 1);
        caseReported = true;
        return;
    }
    requested = true;
    // A case takes over from a running timed text, whose remaining time is dropped.
    timedText = false;
    currentCase = number;
    const bool pad = PadConnected();
    if (Text* label = TextOf(owner))
    {
        label->text = pad ? cases[number].pad : cases[number].keyboard;
        label->Layout();
    }
    // The label is refreshed on every call, which follows a pad being plugged in or pulled out,
    // but the voice lines are queued on the first call alone.
    if (announced[number])
        return;
    announced[number] = true;
    if (Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance())
        for (const uint32_t line : pad ? Announcements[number].pad : Announcements[number].keyboard)
            if (line)
                audio->QueueAnnouncer(line, 0.0f, Hx::Vec4(), nullptr);
}

void TutorialInfoDisplay::DisplayText(const std::string& text, float seconds, uint32_t eventId)
{
    timedText = true;
    timedDuration = seconds;
    timedElapsed = 0.0f;
    // Guarantees at least one shown frame, even when the duration is 0.
    requested = true;
    currentCase = -1;
    Text* label = TextOf(owner);
    // An empty text leaves the label's words as they are, while the sound event is still queued.
    if (label && !text.empty())
    {
        label->text = text;
        label->Layout();
    }
    if (Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance())
        audio->QueueAnnouncer(eventId, 0.0f, Hx::Vec4(), nullptr);
}

// Only drops the requests. The next VUpdate plays the hide sound and starts the fade.
void TutorialInfoDisplay::Hide()
{
    timedText = false;
    requested = false;
}

void TutorialInfoDisplay::VUpdate(float dt)
{
    if (timedText)
    {
        timedElapsed += dt;
        if (timedElapsed > timedDuration)
            timedText = false;
    }
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    Text* label = TextOf(owner);
    float targetScale = 0.0f;
    float targetAlpha = 0.0f;
    if (requested || timedText)
    {
        // Centred, and 91.25% of the way along the height: on a 720 high buffer that is 720 - 63 =
        // 657.
        if (owner)
            owner->GetTransform().SetPos(Hx::Vec3(0.5f * w, h - 0.0875f * h, 0.0f));
        if (label)
            label->drawMode = Text::DrawHud;
        targetScale = 0.35f * h;
        targetAlpha = 1.0f;
        // onScreen remembers the last state, so the sounds play on the change and not in every
        // frame.
        if (!onScreen)
            PostSound(ShowSound);
        onScreen = true;
    }
    else if (onScreen)
    {
        PostSound(HideSound);
        onScreen = false;
    }
    // Once a frame, as the prompt was tuned at the game's frame rate.
    shownScale = shownScale * 0.875f + targetScale * 0.125f;
    // Covers an eighth of the remaining way per update: from 0 towards 1 it goes to 0.125 and then
    // to about 0.234.
    shownAlpha = shownAlpha * 0.875f + targetAlpha * 0.125f;
    if (label)
    {
        const double t = Hx::Core::GetInstance() ? Hx::Core::GetInstance()->GetTime() : 0.0;
        // The sine is mapped to a factor between 0.35 and 1, so the words pulse without vanishing
        // while they are shown.
        label->color.w = shownAlpha * (0.35f + 0.65f * (static_cast<float>(std::sin(6.0 * t)) + 1.0f) / 2.0f);
        label->scale = Hx::Vec2(shownScale, shownScale);
        // Comes after the scale is set, since PlacePlate measures the label with it.
        PlacePlate(*label);
    }
    requested = false;
}

// The plate holds still while the words pulse over it, and reaches a third of a line beyond them.
void TutorialInfoDisplay::PlacePlate(const Text& label)
{
    constexpr float Margin = 0.35f;
    if (!owner)
        return;
    // The first child that has a mesh is taken as the plate, and the search ends there.
    for (Hx::GameObject* child : owner->GetChildren())
        if (RenderMesh* plate = static_cast<RenderMesh*>(child->GetComponent(RenderMesh::ComponentId)))
        {
            const float width = label.width * label.scale.x;
            const float height = label.vertices.empty() ? 0.0f : (label.top - label.bottom) * label.scale.y;
            const float margin = Margin * height;
            Hx::Transform& transform = child->GetTransform();
            // The corner moves out by one margin and the size grows by two, which keeps the plate
            // centred: a width of 200 and a height of 40 give a margin of 14, a left edge at -114
            // and a width of 228.
            transform.SetPos(Hx::Vec3(-0.5f * width - margin, label.bottom * label.scale.y - margin, 0.0f));
            transform.SetScale(Hx::Vec3(width + 2.0f * margin, height + 2.0f * margin, 1.0f));
            // A label without vertices has no extent to frame, so its plate is made fully
            // transparent.
            plate->SetColor1(Hx::Vec4(1.0f, 1.0f, 1.0f, label.vertices.empty() ? 0.0f : shownAlpha));
            return;
        }
}
