#pragma once
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TypedStream.h"

#include <vector>

namespace Hx
{

// Writes a component into a blueprint node: each group and value is appended as the last
// child of the current group, named after the property (unnamed values keep "(Unnamed)")
// and tagged with the type name given, and attributes go to the current group's list.
class HexialOutStream : public TypedStream<HexialOutStream>
{
public:
    explicit HexialOutStream(HexialValue* value) : HexialOutStream(value, false) {}

    bool IsWriting() override { return true; }
    bool IsUpdating() override { return false; }
    HexialValue* GetCurrentValue() override { return group; }
    void BeginGroup(const char* name, const char* typeName, int kind) override;
    void EndGroup(const char* name, const char* typeName, int kind) override;

protected:
    // With `outermostIsValue` the outermost group is the given value itself, not a new child.
    HexialOutStream(HexialValue* value, bool outermostIsValue)
        : group(value), outermostIsValue(outermostIsValue)
    {
    }

private:
    friend class TypedStream<HexialOutStream>;

    template <HexialReadable T> void Attribute(T& variable, const char* name)
    {
        HexialValue* attribute = group ? group->appendAttribute(HexialNull) : nullptr;
        if (attribute)
            Store(attribute, variable, name, nullptr);
    }
    template <HexialReadable T> void Value(T& variable, const char* name, const char* typeName)
    {
        if (HexialValue* value = Append(HexialNull))
            Store(value, variable, name, typeName);
    }

    static void Store(HexialValue* value, bool content, const char* name, const char* tag)
    {
        value->assignBoolean(content, name, tag);
    }
    static void Store(HexialValue* value, double content, const char* name, const char* tag)
    {
        value->assignDouble(content, name, tag);
    }
    static void Store(HexialValue* value, float content, const char* name, const char* tag)
    {
        value->assignFloat(content, name, tag);
    }
    static void Store(HexialValue* value, int content, const char* name, const char* tag)
    {
        value->assignInteger(content, name, tag);
    }
    static void Store(HexialValue* value, unsigned content, const char* name, const char* tag)
    {
        value->assignUnsigned(content, name, tag);
    }
    static void Store(HexialValue* value, const std::string& content, const char* name, const char* tag)
    {
        value->assignString(content, name, tag);
    }
    static void Store(HexialValue* value, const String& content, const char* name, const char* tag)
    {
        value->assignString(content, name, tag);
    }

    HexialValue* Append(int kind);

    HexialValue* group;
    std::vector<HexialValue*> positions;
    bool outermostIsValue;
    bool reported = false;
};

} // namespace Hx
