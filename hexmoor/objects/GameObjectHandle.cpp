/*
 * Resolves a handle through the table it carries, null without one.
 */
#include "hexmoor/objects/GameObjectHandle.h"

#include "hexmoor/objects/GameObjectTable.h"

namespace Hx
{

GameObject* GameObjectHandle::getNonConst() const
{
    return table ? table->Resolve(*this) : nullptr;
}

} // namespace Hx
