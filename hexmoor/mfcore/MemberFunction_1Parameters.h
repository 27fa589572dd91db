#pragma once
#include "hexmoor/mfcore/BoundFunction.h"
#include "hexmoor/mfcore/TypeId.h"

#include <type_traits>

namespace MFCore
{

template <typename R, typename C, typename P> class Delegate_1Parameters;

// A member function of C taking one P, called with the object (a C pointer) as the first
// argument and the parameter as the second.
template <typename R, typename C, typename P> class MemberFunction_1Parameters : public BoundFunction
{
public:
    using Method = R (C::*)(P);
    using Parameter = std::remove_cvref_t<P>;

    explicit MemberFunction_1Parameters(Method function) : method(function)
    {
        signature.returnType = TypeId<R>::Get();
        signature.classType = TypeId<C>::Get();
        signature.parameterTypes = {TypeId<Parameter>::Get()};
    }

    void Invoke(std::vector<Any>& arguments) override
    {
        // The defaults stand for the parameter only: an object alone is not completed.
        AddDefaultArguments(arguments, 1);
        C* object = Argument(arguments, 0).template Extract<C*>();
        Parameter& parameter = Argument(arguments, 1).template Extract<Parameter>();
        Call(object, parameter);
    }

    BoundFunction* BindObject(Any object) override
    {
        C* target = object.template Extract<C*>();
        return new Delegate_1Parameters<R, C, P>(method, target);
    }

protected:
    void Call(C* object, Parameter& parameter)
    {
        if constexpr (std::is_void_v<R>)
        {
            (object->*method)(parameter);
            returnValue.Store(0);
        }
        else
            returnValue.Store((object->*method)(parameter));
    }

    Method method;
};

} // namespace MFCore

#include "hexmoor/mfcore/Delegate_1Parameters.h"
