/*
 * Registers enumerations and structures and answers questions about a type's size and description.
 * A custom type's number is FirstCustom plus its index in one vector shared by both kinds, so
 * elements must not be reordered or removed singly while numbers are in use. Each definition is
 * checked and built in a local object and appended when complete, so a refused one leaves the
 * registry unchanged.
 */
#include "platform/tweakbar/TweakBarTypes.h"

namespace Platform
{

// Exact, case-sensitive comparison; enumerations and structures share one set of names.
bool TweakBarTypes::NameTaken(const char* name) const
{
    for (const Custom& custom : customs)
        if (custom.name == name)
            return true;
    return false;
}

int TweakBarTypes::DefineEnum(const char* name, const TwEnumVal* values, unsigned count, std::string& error)
{
    // Null is ruled out first, since NameTaken compares the pointer with a std::string.
    if (!name || !*name || NameTaken(name))
    {
        error = std::string("invalid or taken type name '") + (name ? name : "") + "'";
        return TW_TYPE_UNDEF;
    }
    // A count of 0 is accepted, even with a null array, and gives an enumeration without values.
    if (count > 0 && !values)
    {
        error = std::string("enumeration '") + name + "' has no values";
        return TW_TYPE_UNDEF;
    }
    Custom custom;
    custom.name = name;
    custom.size = sizeof(int);
    for (unsigned i = 0; i < count; ++i)
        custom.values.push_back({values[i].Value, values[i].Label ? values[i].Label : ""});
    customs.push_back(std::move(custom));
    // The first type gets 0x3000 + 1 - 1 = 0x3000, the third 0x3002.
    return FirstCustom + static_cast<int>(customs.size()) - 1;
}

int TweakBarTypes::DefineStruct(const char* name, const TwStructMember* members, unsigned count, size_t size,
                                std::string& error)
{
    if (!name || !*name || NameTaken(name))
    {
        error = std::string("invalid or taken type name '") + (name ? name : "") + "'";
        return TW_TYPE_UNDEF;
    }
    if (!members || count == 0 || size == 0)
    {
        error = std::string("structure '") + name + "' has no members";
        return TW_TYPE_UNDEF;
    }
    Custom custom;
    custom.name = name;
    custom.isStruct = true;
    custom.size = size;
    for (unsigned i = 0; i < count; ++i)
    {
        const TwStructMember& member = members[i];
        // Earlier structures may be members, but not this one, which has no number yet. The range
        // test below subtracts after checking the offset, so the unsigned difference cannot wrap:
        // in a structure of 16 bytes at offset 12, a member of 4 bytes fits and one of 8 is
        // refused.
        const size_t memberSize = SizeOf(member.Type);
        // Members are copied as plain bytes between the variable and the bar, which a text
        // object does not survive.
        if (!member.Name || !*member.Name || memberSize == 0 || member.Type == TW_TYPE_STDSTRING ||
            member.Offset > size || memberSize > size - member.Offset)
        {
            error = std::string("structure '") + name + "': member " + std::to_string(i) + " (" +
                    (member.Name ? member.Name : "") + ") has no name, an unusable type or lies outside it";
            return TW_TYPE_UNDEF;
        }
        for (const Member& other : custom.members)
            if (other.name == member.Name)
            {
                error = std::string("structure '") + name + "': two members named '" + member.Name + "'";
                return TW_TYPE_UNDEF;
            }
        custom.members.push_back(
            {member.Name, member.Type, member.Offset, member.DefString ? member.DefString : ""});
    }
    customs.push_back(std::move(custom));
    return FirstCustom + static_cast<int>(customs.size()) - 1;
}

size_t TweakBarTypes::SizeOf(int type) const
{
    switch (type)
    {
    case TW_TYPE_BOOLCPP:
        return sizeof(bool);
    case TW_TYPE_INT32:
    case TW_TYPE_UINT32:
    case TW_TYPE_FLOAT:
    case TW_TYPE_COLOR32:
        return 4;
    case TW_TYPE_DOUBLE:
        return 8;
    case TW_TYPE_COLOR3F:
        return 12;
    case TW_TYPE_COLOR4F:
        return 16;
    case TW_TYPE_STDSTRING:
        return sizeof(std::string);
    default:
        break;
    }
    // Numbers outside the fixed types are looked up among the defined ones; an unknown number ends
    // as 0.
    const Custom* custom = Find(type);
    return custom ? custom->size : 0;
}

const TweakBarTypes::Custom* TweakBarTypes::Find(int type) const
{
    const int index = type - FirstCustom;
    // The pointer leads into the vector, so a later definition may invalidate it; look the type up
    // again instead of keeping it.
    return index >= 0 && index < static_cast<int>(customs.size()) ? &customs[static_cast<size_t>(index)]
                                                                  : nullptr;
}

} // namespace Platform
