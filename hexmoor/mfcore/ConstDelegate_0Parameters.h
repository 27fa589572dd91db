#pragma once
#include "hexmoor/mfcore/ConstMemberFunction_0Parameters.h"

namespace MFCore
{

// A const member function of C without parameters, bound to an object it does not own;
// the argument list is ignored.
template <typename R, typename C>
class ConstDelegate_0Parameters : public ConstMemberFunction_0Parameters<R, C>
{
    using Base = ConstMemberFunction_0Parameters<R, C>;

public:
    ConstDelegate_0Parameters(typename Base::Method function, C* target) : Base(function), object(target) {}

    void Invoke(std::vector<Any>&) override { this->Call(object); }
    void* GetObject() const override { return object; }

private:
    C* object;
};

} // namespace MFCore
