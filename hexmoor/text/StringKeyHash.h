#pragma once
#include "hexmoor/text/MurmurHash2A.h"
#include "hexmoor/text/String.h"

#include <cstddef>
#include <string>

namespace Hx
{

// The hash of every string-keyed hash map of the engine: MurmurHash2A over the characters.
struct StringKeyHash
{
    std::size_t operator()(const String& key) const
    {
        return MurmurHash2A(static_cast<std::size_t>(key.Length()), key.CStr());
    }
    std::size_t operator()(const std::string& key) const { return MurmurHash2A(key.size(), key.data()); }
};

} // namespace Hx
