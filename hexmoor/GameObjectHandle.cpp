/*
 * Resolves a handle to its object through the table, or to null without one.
 */
#include "hexmoor/GameObjectHandle.h"

#include "hexmoor/GameObjectTable.h"

namespace Hx
{

GameObject* GameObjectHandle::getNonConst() const
{
    return table ? table->Resolve(*this) : nullptr;
}

} // namespace Hx
