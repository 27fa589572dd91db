#pragma once

struct lua_State;

namespace Hx
{

// A named constant that can be handed to scripts. Every record joins the front of one
// process-wide list when it is made, so the list runs from the newest record to the oldest.
class IConstantType
{
public:
    IConstantType(const IConstantType&) = delete;
    IConstantType& operator=(const IConstantType&) = delete;
    virtual ~IConstantType();

    // Sets the Lua global of the constant's name to its value.
    virtual void Publish(lua_State* L) const = 0;

    // The newest record of the process, or null when there is none.
    static const IConstantType* First();
    const IConstantType* Next() const { return next; }

protected:
    IConstantType();

    static void PublishNumber(lua_State* L, const char* name, double value);

private:
    // Records are constant objects; only the list's own link changes when one leaves it.
    mutable const IConstantType* next;
};

} // namespace Hx
