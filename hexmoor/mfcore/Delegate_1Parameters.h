#pragma once
#include "hexmoor/mfcore/MemberFunction_1Parameters.h"

namespace MFCore
{

// A member function of C taking one P, bound to an object it does not own: the argument
// list holds only the parameter.
template <typename R, typename C, typename P>
class Delegate_1Parameters : public MemberFunction_1Parameters<R, C, P>
{
    using Base = MemberFunction_1Parameters<R, C, P>;

public:
    Delegate_1Parameters(typename Base::Method function, C* target) : Base(function), object(target) {}

    void Invoke(std::vector<Any>& arguments) override
    {
        this->AddDefaultArguments(arguments, 1);
        typename Base::Parameter& parameter =
            Base::Argument(arguments, 0).template Extract<typename Base::Parameter>();
        this->Call(object, parameter);
    }

    void* GetObject() const override { return object; }

private:
    C* object;
};

} // namespace MFCore
