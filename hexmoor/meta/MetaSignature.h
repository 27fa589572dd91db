#pragma once
#include "hexmoor/text/String.h"

namespace Hx
{

class MetaType;

// A function described by the meta types of its class (null for a free function), its
// result and its arguments.
struct MetaSignature
{
    const MetaType* classType = nullptr;
    const MetaType* resultType = nullptr;
    const MetaType* const* argumentTypes = nullptr;
    int argumentCount = 0;

    // "int Class::(*) (float, void*)" or "int (*) (void)"; up to five arguments.
    String ToString() const;
};

} // namespace Hx
