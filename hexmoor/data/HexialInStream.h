#pragma once
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TypedStream.h"

#include <vector>

namespace Hx
{

// Reads a component from its blueprint node by position: each read takes the value at the
// cursor, whatever its name or kind, so the node must hold the properties in the order the
// component serialises them. A node that holds fewer values than are read leaves the rest
// of the variables unchanged and is reported once.
class HexialInStream : public TypedStream<HexialInStream>
{
public:
    explicit HexialInStream(HexialValue* value) : cursor(value) {}

    bool IsWriting() override { return false; }
    bool IsUpdating() override { return false; }
    HexialValue* GetCurrentValue() override { return group; }
    void BeginGroup(const char* name, const char* typeName, int kind) override;
    void EndGroup(const char* name, const char* typeName, int kind) override;

private:
    friend class TypedStream<HexialInStream>;

    template <HexialReadable T> void Attribute(T& variable, const char* name)
    {
        HexialValue::getAttribute(group, name, variable);
    }
    template <HexialReadable T> void Value(T& variable, const char* name, const char*)
    {
        if (!cursor)
            ReportShortfall(name);
        else
            HexialValue::readNext(cursor, variable);
    }
    void ReportShortfall(const char* name);

    struct Position
    {
        HexialValue* cursor;
        HexialValue* group;
    };
    HexialValue* cursor;
    HexialValue* group = nullptr;
    std::string component;
    std::vector<Position> positions;
    bool reported = false;
};

} // namespace Hx
