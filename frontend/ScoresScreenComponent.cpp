/*
 * Destroys the row objects that a score screen holds by handle and empties its lists.
 */
#include "frontend/ScoresScreenComponent.h"

#include "hexmoor/objects/GameObject.h"

namespace Vo
{

ScoresScreenComponent::~ScoresScreenComponent()
{
    ClearRows();
}

void ScoresScreenComponent::VInitialize(int)
{
    firstValue = 0;
    secondValue = 1;
}

void ScoresScreenComponent::ClearRows()
{
    for (std::vector<Hx::GameObjectHandle>& list : rows)
    {
        // A handle that yields no object has nothing left to destroy and is skipped.
        for (Hx::GameObjectHandle& row : list)
            if (Hx::GameObject* object = row.getNonConst())
                object->Destroy();
        list.clear();
    }
}

} // namespace Vo
