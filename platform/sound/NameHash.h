#pragma once
#include <cstdint>
#include <string_view>

namespace Snd
{

// The id of a bank name: the 32-bit FNV-1 hash (multiply, then xor) of the name's bytes in
// lower case, so that "Play_Jump" in a bank and in the game's code meet at one number.
uint32_t HashName(std::string_view name);

} // namespace Snd
