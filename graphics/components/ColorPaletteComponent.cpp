/*
 * Keeps the owner's render mesh in the level's palette colours. Activation subscribes the handler,
 * which compares each message's index with the two stored ones and packs a matching colour into
 * the mesh. The subscribed flag is shared by activation, deactivation and destruction, so that a
 * subscription is made once and given up once.
 */
#include "graphics/components/ColorPaletteComponent.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/messages/SetColorFromPaletteMessage.h"

namespace Vo
{

ColorPaletteComponent::~ColorPaletteComponent()
{
    // May run after the message system has gone, so its existence is asked before the instance is
    // used.
    if (subscribed && Hx::Message_System::Exists())
        Hx::Message_System::GetInstance()->Unsubscribe(this, SetColorFromPaletteMessage::Id);
}

void ColorPaletteComponent::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitCustomEnum(&color1PaletteIndex, "Color1 Type", "LevelColorPaletteIndex",
                              " group='ColorPaletteComponent' ");
    visitor->VVisitCustomEnum(&color2PaletteIndex, "Color2 Type", "LevelColorPaletteIndex",
                              " group='ColorPaletteComponent' ");
}

void ColorPaletteComponent::VSerialize(Hx::IStream* stream, unsigned)
{
    // The signed indices pass through unsigned locals that start from the fields; -1 travels as
    // 4294967295 and the cast back restores it.
    unsigned index1 = static_cast<unsigned>(color1PaletteIndex);
    unsigned index2 = static_cast<unsigned>(color2PaletteIndex);
    stream->Serialize(index1, "Color1PaletteIndex", "Integer");
    stream->Serialize(index2, "Color2PaletteIndex", "Integer");
    color1PaletteIndex = static_cast<int>(index1);
    color2PaletteIndex = static_cast<int>(index2);
}

void ColorPaletteComponent::VActivate()
{
    if (subscribed)
        return;
    Hx::Message_System::GetInstance()->Subscribe(this, &ColorPaletteComponent::OnSetColorFromPalette,
                                                 SetColorFromPaletteMessage::Id);
    subscribed = true;
}

// Sleep deactivates too, but a sleeping object keeps listening, so that it wakes in the
// level's colours.
void ColorPaletteComponent::VDeactivate()
{
    // Returning here leaves the flag set, so the activation on wake finds it and does not
    // subscribe a second time.
    if (!subscribed || IsAsleep())
        return;
    Hx::Message_System::GetInstance()->Unsubscribe(this, SetColorFromPaletteMessage::Id);
    subscribed = false;
}

// Both colours may take the same entry; the mesh's option flags stay as they are.
void ColorPaletteComponent::OnSetColorFromPalette(Hx::IMessage* message)
{
    // The cast relies on the handler being subscribed under this message's id alone.
    const auto* entry = static_cast<const SetColorFromPaletteMessage*>(message);
    // Looked up for each message, so no pointer is kept that could outlive the mesh.
    RenderMesh* mesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(Hx::CID_RenderMesh)) : nullptr;
    if (!mesh)
        return;
    // Two separate tests, not an else: with indices 2 and 5, entry 2 sets only the first colour,
    // while with 2 and 2 it sets both.
    if (entry->index == color1PaletteIndex)
        mesh->color1 = RenderMesh::PackColor(entry->colour);
    if (entry->index == color2PaletteIndex)
        mesh->color2 = RenderMesh::PackColor(entry->colour);
}

} // namespace Vo
