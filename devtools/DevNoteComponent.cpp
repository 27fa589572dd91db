#include "devtools/DevNoteComponent.h"

#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

// The note is written whole, whatever the blueprint holds, and always with the flags that
// make a loaded note live only in developer pause. The version and the flags go where every
// component's header is kept in a level file, and where loading reads it back.
void DevNoteComponent::VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue*)
{
    if (!objectComponent || objectComponent->isAttribute())
        return;
    objectComponent->removeAttributes();
    if (objectComponent->isContainer())
        objectComponent->clearChildren();
    else
        objectComponent->setKind(Hx::HexialObject);
    objectComponent->appendAttribute(Hx::HexialInteger)->assignInteger(0, "version", "Integer");
    objectComponent->appendAttribute(Hx::HexialBoolean)->assignBoolean(false, "Play", "Boolean");
    objectComponent->appendAttribute(Hx::HexialBoolean)->assignBoolean(false, "Pause", "Boolean");
    objectComponent->appendAttribute(Hx::HexialBoolean)->assignBoolean(true, "DevPause", "Boolean");
    objectComponent->appendChild(Hx::HexialString)->assignString(author, "author", "String");
    objectComponent->appendChild(Hx::HexialString)->assignString(note, "note", "String");
}

void DevNoteComponent::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitString(&author, "Author", nullptr);
    visitor->VVisitString(&note, "Note", nullptr);
}

void DevNoteComponent::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(author, "author", "String");
    stream->Serialize(note, "note", "String");
}

} // namespace Vo
