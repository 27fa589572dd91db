#pragma once
#include "platform/tweakbar/TweakBarLibrary.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Platform
{

// The value types of the tweak-bar library: the fixed ones and the enumerations and
// structures defined at run time, which get consecutive type numbers from FirstCustom on.
class TweakBarTypes
{
public:
    static constexpr int FirstCustom = 0x3000;

    struct EnumValue
    {
        int value;
        std::string label;
    };

    struct Member
    {
        std::string name;
        int type;
        size_t offset;
        std::string definition;
    };

    struct Custom
    {
        std::string name;
        // Enumerations have values, structures members and a size.
        bool isStruct = false;
        size_t size = 0;
        std::vector<EnumValue> values;
        std::vector<Member> members;
    };

    // TW_TYPE_UNDEF with `error` set when the name is empty or taken.
    int DefineEnum(const char* name, const TwEnumVal* values, unsigned count, std::string& error);
    // TW_TYPE_UNDEF with `error` set when the name is empty or taken, a member has no name,
    // an unknown or text type, or lies (partly) outside the structure.
    int DefineStruct(const char* name, const TwStructMember* members, unsigned count, size_t size,
                     std::string& error);

    // Bytes of a value of the type; 0 for a type that does not exist.
    size_t SizeOf(int type) const;
    bool Exists(int type) const { return SizeOf(type) != 0; }
    // Null for the fixed types.
    const Custom* Find(int type) const;
    void Clear() { customs.clear(); }

private:
    bool NameTaken(const char* name) const;

    std::vector<Custom> customs;
};

} // namespace Platform
