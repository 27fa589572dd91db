#pragma once
#include "hexmoor/mfcore/Any.h"
#include "hexmoor/mfcore/BoundFunction.h"

namespace MFCore
{

// A shared BoundFunction with a separately allocated count; the last copy destroys the
// function.
class BoundFunctionPtr
{
public:
    BoundFunctionPtr() = default;
    // Takes a newly created function.
    explicit BoundFunctionPtr(BoundFunction* created);
    BoundFunctionPtr(const BoundFunctionPtr& other);
    ~BoundFunctionPtr() { Reset(); }

    BoundFunctionPtr& operator=(BoundFunctionPtr other);

    void Reset();

    BoundFunction* Get() const { return function; }
    BoundFunction* operator->() const { return function; }
    explicit operator bool() const { return function != nullptr; }
    int UseCount() const { return count ? *count : 0; }

private:
    BoundFunction* function = nullptr;
    int* count = nullptr;
};

// A new delegate of the function bound to the object held by the Any (which is cloned);
// throws when the Any does not hold a pointer to the function's class.
BoundFunctionPtr BindToObject(BoundFunctionPtr& function, Any object);

} // namespace MFCore
