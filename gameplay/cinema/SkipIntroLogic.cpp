/*
 * Drives a text with one countdown, timeVal: a press refills it, and its value in each frame sets
 * how opaque the text is. VUpdate places the text anew, looks for a press, turns the remaining
 * time into alpha and draw mode, and then calls PlacePlate, which must come after them since it
 * reads both. Without a Text on the owner the countdown still runs, but nothing is shown.
 */
#include "gameplay/cinema/SkipIntroLogic.h"

#include "gameplay/cinema/TextPlate.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

namespace
{

Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

bool IsFirstPadButton(int code)
{
    // Fourteen consecutive codes from xpad1_DPAD_U on, so this relies on the enumeration's order.
    return code >= Hx::xpad1_DPAD_U && code <= Hx::xpad1_DPAD_U + 13;
}

bool IsKeyOrMouseButton(int code)
{
    return (code >= 1 && code <= 254) || (code >= Hx::mouse_BUTTON1 && code <= Hx::mouse_BUTTON1 + 4);
}

} // namespace

void SkipIntroLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&timeVal, "time_val_", " step = 0.05");
    visitor->VVisitFloat(&onTime, "on_time_", " step = 0.05");
    visitor->VVisitFloat(&fadeTime, "fade_time_", " step = 1.0");
}

void SkipIntroLogic::VInitialize(int)
{
    timeVal = 0.0f;
    onTime = 0.25f;
    fadeTime = 1.0f;
    if (Text* text = TextOf(owner))
        text->rightAligned = true;
    Place();
}

void SkipIntroLogic::Place()
{
    // VUpdate repeats this each frame, so a changed back buffer size is followed. At 1920 by 1080
    // the scale is 324 and the position (1862.4, 108).
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    if (Text* text = TextOf(owner))
        text->scale = Hx::Vec2(0.3f * h, 0.3f * h);
    if (owner)
        owner->GetTransform().SetPos(Hx::Vec3(0.97f * w, 0.1f * h, 0.0f));
}

void SkipIntroLogic::VUpdate(float dt)
{
    Place();
    Text* text = TextOf(owner);
    const int key = Hx::Input_::GetFirstTriggeredKey();
    const bool pad = IsFirstPadButton(key);
    if (text && (pad || IsKeyOrMouseButton(key)))
    {
        text->text = pad ? "Hold %Y| to Skip" : "Hold 'Y'| to Skip";
        text->Layout();
        timeVal = onTime + fadeTime;
    }
    // Above 1 means fully shown. With onTime 0.25 and fadeTime 1 a press sets timeVal to 1.25:
    // full alpha for 0.25, then a fall from 1 to 0. Without a fade time, 2 or 0 simply switches
    // the text on or off.
    const float shown = fadeTime > 0.0f ? timeVal / fadeTime : (timeVal > 0.0f ? 2.0f : 0.0f);
    if (text)
    {
        if (shown > 1.0f)
        {
            text->color.w = 1.0f;
            text->drawMode = Text::DrawHud;
        }
        else if (shown > 0.0f)
        {
            text->color.w = shown;
            text->drawMode = Text::DrawHud;
        }
        else
            text->drawMode = 0;
        PlacePlate(*text);
    }
    timeVal -= dt;
}

// The plate holds both lines, at the words' alpha.
void SkipIntroLogic::PlacePlate(const Text& text)
{
    Hx::GameObject* plate = TextPlate::Of(owner);
    TextPlate::Box words;
    if (text.drawMode == Text::DrawHud && TextPlate::Words(text, words))
        TextPlate::Cover(plate, words, TextPlate::LineHeight(text), text.color.w);
    else
        TextPlate::Hide(plate);
}

} // namespace Vo
