#pragma once

namespace Hx
{

// One code space for every input device: Windows virtual-key codes for the keyboard
// (scripts and data bind by these numbers), then the mouse, four pads and the 3D mouse.
enum InputKeyEnumeration
{
#define HX_INPUT_KEY(name, value, display, record) name = value,
#include "hexmoor/input/InputKeyTable.h"
#undef HX_INPUT_KEY
};

// The display name of a code ("key_SPACE", "No Key Pressed", "0xFF"); "" outside 0..393.
const char* GetInputKeyName(int code);

// Whether a code from a script or data file can index the key-state tables.
constexpr bool IsValidInputCode(int code)
{
    return code >= 0 && code < INPUT_KEY_BUFFER_SIZE;
}

// The published constants in their order: name and value.
struct InputKeyConstant
{
    const char* name;
    int value;
};
extern const InputKeyConstant InputKeyConstants[];
extern const int InputKeyConstantCount;

} // namespace Hx
