#pragma once
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TypedStream.h"

#include <vector>

namespace Hx
{

// Updates an existing component from its node in a level file by name: exactly the
// properties and groups that the node names change, everything else stays as the blueprint
// made it. The values of a group opened by name (a vector, a matrix) are read in order; a
// group with fewer of them than are read is reported once.
class HexialUpdateStream : public TypedStream<HexialUpdateStream>
{
public:
    explicit HexialUpdateStream(HexialValue* value) : start(value) {}

    bool IsWriting() override { return false; }
    bool IsUpdating() override { return true; }
    // Inside the component's own group this is its first property value, not the group:
    // components that look for their list groups among its children leave them as they are.
    HexialValue* GetCurrentValue() override;
    void BeginGroup(const char* name, const char* typeName, int kind) override;
    void EndGroup(const char* name, const char* typeName, int kind) override;

private:
    friend class TypedStream<HexialUpdateStream>;

    template <HexialReadable T> void Attribute(T& variable, const char* name)
    {
        HexialValue::getAttribute(group, name, variable);
    }
    template <HexialReadable T> void Value(T& variable, const char* name, const char*)
    {
        if (!group)
            return;
        if (name)
            HexialValue::getNamed(group->getFirstChild(), name, variable);
        else if (!cursor)
            ReportShortfall();
        else
            HexialValue::readNext(cursor, variable);
    }
    void ReportShortfall();

    struct Position
    {
        HexialValue* group;
        HexialValue* cursor;
    };
    HexialValue* start;
    HexialValue* group = nullptr;
    HexialValue* cursor = nullptr;
    std::vector<Position> positions;
    bool reported = false;
};

} // namespace Hx
