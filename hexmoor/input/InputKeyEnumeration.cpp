#include "hexmoor/input/InputKeyEnumeration.h"

#include "hexmoor/meta/ConstantType.h"

#include <array>

namespace Hx
{
namespace
{

// The display column of the input-code table: the constant's own name, none, or a text.
struct ShownName
{
};
struct HiddenName
{
};
constexpr ShownName Shown;
constexpr HiddenName Hidden;

constexpr const char* DisplayName(const char* name, ShownName)
{
    return name;
}
constexpr const char* DisplayName(const char*, HiddenName)
{
    return nullptr;
}
constexpr const char* DisplayName(const char*, const char* text)
{
    return text;
}

struct DisplayedCode
{
    int code;
    const char* name; // null when this constant is never shown
};

constexpr DisplayedCode Displays[] = {
#define HX_INPUT_KEY(name, value, display, record) {value, DisplayName(#name, display)},
#include "hexmoor/input/InputKeyTable.h"
#undef HX_INPUT_KEY
};

struct HexName
{
    char text[5];
};

constexpr std::array<HexName, INPUT_KEY_BUFFER_SIZE> MakeHexNames()
{
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<HexName, INPUT_KEY_BUFFER_SIZE> names{};
    for (int code = 0; code < INPUT_KEY_BUFFER_SIZE; ++code)
        names[code] = {{'0', 'x', digits[(code >> 4) & 15], digits[code & 15], 0}};
    return names;
}

constexpr std::array<HexName, INPUT_KEY_BUFFER_SIZE> HexNames = MakeHexNames();

// A code is shown by one constant at most, and every code above 0xFF by one: two hexadecimal
// digits are all the fallback form has.
constexpr bool DisplayNamesFitTheCodes()
{
    std::array<int, INPUT_KEY_BUFFER_SIZE> shown{};
    for (const DisplayedCode& display : Displays)
        if (display.name && (!IsValidInputCode(display.code) || ++shown[display.code] > 1))
            return false;
    for (int code = 0x100; code < INPUT_KEY_BUFFER_SIZE; ++code)
        if (shown[code] == 0)
            return false;
    return true;
}
static_assert(DisplayNamesFitTheCodes());

constexpr std::array<const char*, INPUT_KEY_BUFFER_SIZE> MakeKeyNames()
{
    std::array<const char*, INPUT_KEY_BUFFER_SIZE> names{};
    for (int code = 0; code < INPUT_KEY_BUFFER_SIZE; ++code)
        names[code] = HexNames[code].text;
    for (const DisplayedCode& display : Displays)
        if (display.name)
            names[display.code] = display.name;
    return names;
}

constexpr std::array<const char*, INPUT_KEY_BUFFER_SIZE> KeyNames = MakeKeyNames();

// The engine's records of the constants, made at program start in the published order.
#define HX_INPUT_KEY(name, value, display, record) HX_INPUT_KEY_##record(name)
#define HX_INPUT_KEY_Record(name) {#name, name},
#define HX_INPUT_KEY_NoRecord(name)
const ConstantType<InputKeyEnumeration> Records[] = {
#include "hexmoor/input/InputKeyTable.h"
};
#undef HX_INPUT_KEY_NoRecord
#undef HX_INPUT_KEY_Record
#undef HX_INPUT_KEY

} // namespace

const InputKeyConstant InputKeyConstants[] = {
#define HX_INPUT_KEY(name, value, display, record) {#name, name},
#include "hexmoor/input/InputKeyTable.h"
#undef HX_INPUT_KEY
};

const int InputKeyConstantCount = sizeof(InputKeyConstants) / sizeof(InputKeyConstants[0]);

const char* GetInputKeyName(int code)
{
    return IsValidInputCode(code) ? KeyNames[code] : "";
}

} // namespace Hx
