#pragma once

namespace Hx
{

// A run-time descriptor of one basic value type of the reflection: its name, size, and
// conversions of a value (given by pointer) to the other basic types.
class MetaType
{
public:
    virtual ~MetaType() = default;
    virtual const char* GetName() const = 0;
    virtual int GetSize() const = 0;
    virtual int ToInt(const void* value) const = 0;
    virtual unsigned int ToUnsignedInt(const void* value) const = 0;
    virtual float ToFloat(const void* value) const = 0;
    // Numeric kinds format into one buffer per kind, valid until that kind formats again.
    virtual const char* ToString(const void* value) const = 0;
    virtual void ConvertFrom(void* out, const void* value, const MetaType& source) const = 0;
};

} // namespace Hx
