#pragma once
#include "hexmoor/meta/IConstantType.h"

namespace Hx
{

// The record of one named constant of an enumeration: its name (a static text) and value.
template <typename T> class ConstantType : public IConstantType
{
public:
    ConstantType(const char* name, T value) : name(name), value(value) {}

    void Publish(lua_State* L) const override { PublishNumber(L, name, static_cast<double>(value)); }

    const char* GetName() const { return name; }
    T GetValue() const { return value; }

private:
    const char* name;
    T value;
};

} // namespace Hx
