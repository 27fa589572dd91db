/*
 * Serialises a name and gives it to the owner at initialisation, first destroying another object
 * found under it.
 */
#include "gameplay/props/SingleName.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

void SingleName::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(name, "Name", "String");
}

void SingleName::VInitialize(int reloading)
{
    if (reloading || !owner || !G::Factory)
        return;
    // The owner may already hold the name and must not destroy itself.
    if (Hx::GameObject* holder = G::Factory->GetGameObject(name); holder && holder != owner)
        holder->Destroy();
    owner->NameObject(name);
}
