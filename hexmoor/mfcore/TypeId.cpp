/*
 * Hands out increasing type ids from one shared counter.
 */
#include "hexmoor/mfcore/TypeId.h"

namespace MFCore
{

int NextTypeId()
{
    static int next = 18;
    return next++;
}

} // namespace MFCore
