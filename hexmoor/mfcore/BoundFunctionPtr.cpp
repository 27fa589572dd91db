/*
 * Shares one function among several owners through a counter allocated beside it.
 */
#include "hexmoor/mfcore/BoundFunctionPtr.h"

#include <utility>

namespace MFCore
{

BoundFunctionPtr::BoundFunctionPtr(BoundFunction* created)
    : function(created), count(created ? new int(1) : nullptr)
{
}

BoundFunctionPtr::BoundFunctionPtr(const BoundFunctionPtr& other)
    : function(other.function), count(other.count)
{
    if (count)
        ++*count;
}

// The by-value parameter already holds its own reference; after the swap its destructor releases
// the old function, which also makes self-assignment harmless.
BoundFunctionPtr& BoundFunctionPtr::operator=(BoundFunctionPtr other)
{
    std::swap(function, other.function);
    std::swap(count, other.count);
    return *this;
}

void BoundFunctionPtr::Reset()
{
    if (count && --*count == 0)
    {
        delete count;
        delete function;
    }
    // Clearing both pointers makes a repeated Reset, including the destructor's, do nothing.
    count = nullptr;
    function = nullptr;
}

BoundFunctionPtr BindToObject(BoundFunctionPtr& function, Any object)
{
    if (!function)
        return BoundFunctionPtr();
    return BoundFunctionPtr(function->BindObject(Any(object)));
}

} // namespace MFCore
