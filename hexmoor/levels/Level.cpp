#include "hexmoor/levels/Level.h"

#include "hexmoor/objects/GameObject.h"

namespace Hx
{

void Level::AddGameObject(GameObject* object)
{
    if (object)
        objects.push_back(object->GetHandle());
}

void Level::DestroyLevelObjects()
{
    // Taken out first: destroying may create objects that the level records again.
    std::vector<GameObjectHandle> recorded;
    recorded.swap(objects);
    for (const GameObjectHandle& handle : recorded)
        if (GameObject* object = handle.getNonConst())
            object->Destroy();
}

} // namespace Hx
