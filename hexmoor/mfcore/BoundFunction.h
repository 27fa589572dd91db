#pragma once
#include "hexmoor/mfcore/Any.h"
#include "hexmoor/mfcore/FunctionSignature.h"

#include <vector>

namespace MFCore
{

// A callable that takes its arguments as a list of Any and keeps its last result as an
// Any. Concrete forms wrap member functions, unbound (the object is the first argument)
// or bound to an object (a delegate).
class BoundFunction
{
public:
    virtual ~BoundFunction() = default;
    BoundFunction(const BoundFunction&) = delete;
    BoundFunction& operator=(const BoundFunction&) = delete;

    // Throws std::logic_error on a missing or wrongly typed argument; the function is then
    // not called.
    virtual void Invoke(std::vector<Any>& arguments) = 0;
    virtual Any& GetReturnValue() { return returnValue; }
    // The bound object, or null for an unbound function.
    virtual void* GetObject() const { return nullptr; }
    // A new delegate of the same function bound to the object held by the Any; null for
    // a function that cannot be bound.
    virtual BoundFunction* BindObject(Any object) { return nullptr; }

    const FunctionSignature& GetSignature() const { return signature; }
    // Values for trailing parameters that a call leaves out.
    std::vector<Any>& GetDefaultArguments() { return defaultArguments; }

protected:
    BoundFunction() = default;

    // Completes a list shorter than parameterCount from the end of the defaults, which
    // stand for the last parameters; throws "Too few arguments given." when they cannot.
    void AddDefaultArguments(std::vector<Any>& arguments, int parameterCount) const
    {
        // Inline, as every call of a complete list (each message delivery) passes here.
        if (static_cast<int>(arguments.size()) < parameterCount)
            AppendDefaultArguments(arguments, parameterCount);
    }
    // The entry, or a "Too few arguments given." error when the list is shorter.
    static Any& Argument(std::vector<Any>& arguments, size_t index)
    {
        if (index >= arguments.size())
            ThrowTooFew();
        return arguments[index];
    }

    [[noreturn]] static void ThrowTooFew();
    void AppendDefaultArguments(std::vector<Any>& arguments, int parameterCount) const;

    std::vector<Any> defaultArguments;
    Any returnValue;
    FunctionSignature signature;
};

} // namespace MFCore
