#pragma once
#include "hexmoor/mfcore/BoundFunction.h"
#include "hexmoor/mfcore/TypeId.h"

#include <type_traits>

namespace MFCore
{

template <typename R, typename C> class ConstDelegate_0Parameters;

// A const member function of C without parameters, called with the object (a C pointer)
// as the only argument.
template <typename R, typename C> class ConstMemberFunction_0Parameters : public BoundFunction
{
public:
    using Method = R (C::*)() const;

    explicit ConstMemberFunction_0Parameters(Method function) : method(function)
    {
        signature.returnType = TypeId<std::remove_cvref_t<R>>::Get();
        signature.classType = TypeId<C>::Get();
    }

    void Invoke(std::vector<Any>& arguments) override { Call(Argument(arguments, 0).template Extract<C*>()); }

    BoundFunction* BindObject(Any object) override
    {
        C* target = object.template Extract<C*>();
        return new ConstDelegate_0Parameters<R, C>(method, target);
    }

protected:
    void Call(const C* object) { returnValue.Store((object->*method)()); }

    Method method;
};

} // namespace MFCore

#include "hexmoor/mfcore/ConstDelegate_0Parameters.h"
