/*
 * Shows or hides the tutorial display when triggered. The display is looked up by object name on
 * each trigger, so no pointer to it is kept between triggers.
 */
#include "gameplay/triggers/TriggerTutorialText.h"

#include "gamecore/AnnouncerPhraseTable.h"
#include "gamecore/ITutorialDisplay.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

void TriggerTutorialText::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitBool(&hidesTutorial, "Hides Tutorial", nullptr);
    visitor->VVisitString(&text, "Text", nullptr);
    visitor->VVisitCustomEnum(&sound, "Sound", "AkId", " group='TriggerTutorialText' ");
    visitor->VVisitFloat(&duration, "Duration (Seconds)", nullptr);
}

void TriggerTutorialText::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(hidesTutorial, "Hides Tutorial", "Boolean");
    stream->Serialize(text, "Text", "String");
    stream->Serialize(sound, "Sound", "Integer");
    // This key differs from the label in VReflect; changing it would change the name under which
    // the value is saved.
    stream->Serialize(duration, "Duration", "Float");
}

void TriggerTutorialText::VOnTriggered()
{
    // Runs first, so the chain goes on even if no display is found below.
    TriggerBase::VOnTriggered();
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject("Tutorial_Display") : nullptr;
    // The cast also gives null when the component is absent or does not implement the interface.
    auto* display =
        object ? dynamic_cast<ITutorialDisplay*>(object->GetComponent(Hx::CID_TutorialInfoDisplay)) : nullptr;
    if (!display)
        return;
    // Hiding needs no valid sound, but showing does: a rejected index leaves the text unshown too.
    if (hidesTutorial)
        display->Hide();
    else if (IndexInTable(sound, AnnouncerPhraseTable::Count(), "Sound", soundReported))
        display->DisplayText(text, duration, AnnouncerPhraseTable::EventId(sound));
}

} // namespace Vo
