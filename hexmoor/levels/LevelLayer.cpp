/*
 * Turns a layer's data into live objects and writes the live objects back as data. For each entry
 * the factory creates the object from its blueprint, the level's values are laid over it, its
 * handle is recorded and it is initialised, in that order. Handles are resolved at each use, so
 * saving and destroying pass over objects that have gone in the meantime.
 */
#include "hexmoor/levels/LevelLayer.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

#include <algorithm>

namespace Hx
{

LevelLayer* LevelLayer::createFromHexialValue(HexialValue* value)
{
    // The result is never null: without a value, or without a "GameObjects" child, the caller
    // still receives an empty layer to own.
    LevelLayer* layer = new LevelLayer;
    if (!value)
        return layer;
    layer->name = value->getName();
    if (HexialValue* gameObjects = value->findChildByTypeName("GameObjects"))
    {
        createAll(gameObjects, layer);
        return layer;
    }
    Debug::Warning(
        3, __FILE__, __LINE__, "Hx::LevelLayer::createFromHexialValue",
        "<LevelLayer> didn't have a <GameObjects> node inside it.  Taking no further action to create a "
        "LevelLayer.  Layer was [%s].",
        layer->name.c_str());
    return layer;
}

void LevelLayer::createAll(HexialValue* gameObjects, LevelLayer* layer)
{
    // Without a factory the layer simply stays empty.
    if (!gameObjects || !layer || !gameObjects->hasChildren() || !G::Factory)
        return;
    for (HexialValue* entry = gameObjects->getFirstChild(); entry; entry = entry->getNext())
    {
        const HexialValue* blueprint = entry->findAttribute("blueprint");
        if (!blueprint)
        {
            ShowErrorBox(__FILE__, __LINE__,
                         "GameObject in LevelLayer [%s] is missing its \"blueprint\" name field.",
                         layer->name.c_str());
            // A bad entry costs only itself; the entries after it are still created.
            continue;
        }
        GameObject* object = G::Factory->CreateObject(blueprint->getText().c_str());
        if (!object)
        {
            Debug::Warning(4, __FILE__, __LINE__, "Hx::LevelLayer::createAll",
                           "Failed to create [%s] found in LevelLayer.  Is its blueprint not loaded?",
                           blueprint->getText().c_str());
            continue;
        }
        // Has to come before Initialize, so that the object starts up with the level's values and
        // not just its blueprint's.
        GameObject::SerializeIn(entry, object, true);
        layer->objects.push_back(object->GetHandle());
        object->Initialize(0);
    }
}

void LevelLayer::SaveToHexialValue(LevelLayer* layer, HexialValue* value)
{
    if (!layer || !value || value->isAttribute())
        return;
    value->appendAttribute(HexialNull)->assignInteger(0, "version", nullptr);
    // The name goes on the value itself, where createFromHexialValue reads it back.
    value->setName(layer->name.c_str());
    HexialValue* gameObjects = value->appendChildOfType("GameObjects");
    // The child entry is appended only once the handle has resolved, so a destroyed object leaves
    // no empty node in the file.
    for (const GameObjectHandle& handle : layer->objects)
        if (GameObject* object = handle.getNonConst())
            GameObject::SaveToLevelLayerFile(gameObjects->appendChildOfType("GameObject"), object,
                                             layer->keepEmptyComponentNodes);
}

void LevelLayer::AddGameObject(GameObject* object)
{
    if (!object)
    {
        ShowErrorBox(__FILE__, __LINE__, "Tried to add a NULL GameObject to a LevelLayer.");
        return;
    }
    objects.push_back(object->GetHandle());
}

void LevelLayer::RemoveGameObject(GameObject* object)
{
    if (!object)
        return;
    // Removes one entry at most and leaves the object alive; an object added twice stays listed
    // once.
    const auto found = std::find(objects.begin(), objects.end(), object->GetHandle());
    if (found != objects.end())
        objects.erase(found);
}

void LevelLayer::DestroyAllGameObjects()
{
    // Each handle is resolved just before its use, because destroying one object's topmost
    // ancestor can take later objects of the list with it.
    for (const GameObjectHandle& handle : objects)
        if (GameObject* object = handle.getNonConst())
            object->DestroyEntity();
    objects.clear();
}

void LevelLayer::VReflect(ReflectionVisitorInterface* visitor)
{
    // The layer's name makes the field's identifier distinct: a layer "Props" gives "Props_Name",
    // shown with the label "Name".
    visitor->VVisitString(&name, String(name + "_Name"), " label='Name' ");
}

} // namespace Hx
