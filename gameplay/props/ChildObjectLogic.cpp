/*
 * Turns a list of names from the data into child objects of the owner. VSerialize picks ReadNames
 * or WriteNames by the direction of the stream, and VInitialize goes through the list once, so the
 * names have to be loaded before it runs.
 */
#include "gameplay/props/ChildObjectLogic.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

namespace
{
// Uses `object` without a null test, so callers check it first; a null result means there is no
// mesh.
RenderMesh* MeshOf(Hx::GameObject* object)
{
    return static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
}
} // namespace

void ChildObjectLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(copyColor, "Copy Color", "Boolean");
    if (stream->IsWriting())
        WriteNames(stream->GetCurrentValue());
    else
        ReadNames(stream->GetCurrentValue());
}

// Data read a second time (a blueprint, then a level entry) replaces the list: appending
// would make every child twice.
void ChildObjectLogic::ReadNames(Hx::HexialValue* component)
{
    Hx::HexialValue* list = component && component->isContainer() ? component->findChild("Names") : nullptr;
    if (!list || !list->isContainer())
        return;
    // Cleared only once a list has been found, so later data without "Names" keeps the names
    // already read.
    names.clear();
    for (const Hx::HexialValue* child = list->getFirstChild(); child; child = child->getNext())
        names.push_back(child->getText());
}

void ChildObjectLogic::WriteNames(Hx::HexialValue* component) const
{
    Hx::HexialValue* list = component ? component->appendChildOfType("Names") : nullptr;
    if (!list)
        return;
    list->setName("Names");
    for (const std::string& name : names)
        if (Hx::HexialValue* entry = list->appendChildOfType("String"))
            entry->assignString(name, nullptr, "String");
}

void ChildObjectLogic::VInitialize(int)
{
    if (!owner || !G::Factory)
        return;
    const RenderMesh* ownMesh = MeshOf(owner);
    const uint32_t colour = ownMesh ? ownMesh->color1 : 0;
    for (const std::string& name : names)
    {
        Hx::GameObject* child = G::Factory->CreateObject(name.c_str(), owner);
        // A name that yields no object is skipped, and the rest are still created.
        if (!child)
            continue;
        if (RenderMesh* childMesh = MeshOf(child); copyColor && ownMesh && childMesh)
            childMesh->color1 = colour;
        // Comes after the colour is set, so whatever the child reads from its mesh here is already
        // the copied colour.
        child->Initialize(0);
    }
}
