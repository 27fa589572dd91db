#include "frontend/TutorialInfoDisplay.h"

#include "audio/AudioLogic.h"
#include "graphics/components/Text.h"
#include "hexmoor/objects/GameObject.h"

void TutorialInfoDisplay::VUpdate(float dt)
{
    if (!IsShown())
        return;
    timer += dt;
    if (timer > duration)
        Hide();
}

void TutorialInfoDisplay::DisplayText(const std::string& text, float seconds, uint32_t eventId)
{
    duration = seconds;
    shown = true;
    shownOnHud = true;
    timer = 0.0f;
    Text* label = owner ? static_cast<Text*>(owner->GetComponent(Text::ComponentId)) : nullptr;
    if (label && !text.empty())
    {
        label->text = text;
        label->Layout();
    }
    ShowText(true);
    if (Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance())
        audio->QueueAnnouncer(eventId, 0.0f, Hx::Vec4(), nullptr);
}

void TutorialInfoDisplay::Hide()
{
    shown = false;
    shownOnHud = false;
    ShowText(false);
}

void TutorialInfoDisplay::ShowText(bool visible)
{
    if (Text* label = owner ? static_cast<Text*>(owner->GetComponent(Text::ComponentId)) : nullptr)
        label->drawMode = visible ? Text::DrawHud : 0;
}
