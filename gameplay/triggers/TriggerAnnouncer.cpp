/*
 * Runs the base trigger's action and then queues the chosen phrase with the announcer, provided
 * its number lies within the phrase table.
 */
#include "gameplay/triggers/TriggerAnnouncer.h"

#include "audio/AudioLogic.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void TriggerAnnouncer::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitString(&text, "Text", nullptr);
    visitor->VVisitVec4(&color, "Color", 2, nullptr);
    visitor->VVisitCustomEnum(&sound, "Sound", "AkId", " group='TriggerAnnouncer' ");
    // Stored as "Offset" in VSerialize; only the label shown here is longer.
    visitor->VVisitFloat(&lineOffset, "Line Offset", nullptr);
}

void TriggerAnnouncer::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(text, "Text", "String");
    Hx::SerializeVec4(color, "Color", stream);
    stream->Serialize(sound, "Sound", "Integer");
    stream->Serialize(lineOffset, "Offset", "Float");
}

// The text comes from level data or a tweak bar: it is shown as written, never used as a
// format.
void TriggerAnnouncer::VOnTriggered()
{
    // The base action comes first, so the Outgoing chain is fired even when the sound number turns
    // out to be invalid or there is no audio. An announcer further down that chain queues its line
    // before this one.
    TriggerBase::VOnTriggered();
    if (!IndexInTable(sound, AnnouncerPhraseTable::Count(), "Sound", soundReported))
        return;
    if (AudioLogic* audio = AudioLogic::GetInstance())
        audio->QueueAnnouncer(AnnouncerPhraseTable::EventId(sound), lineOffset, color, "%s", text.c_str());
}

} // namespace Vo
