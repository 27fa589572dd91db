#pragma once
#include "graphics/resources/Chunk.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Hx
{

// Reads the fields of one chunk's payload in order, never past its end.
class PayloadCursor
{
public:
    explicit PayloadCursor(const Chunk& chunk) : at(chunk.payload), end(chunk.payload + chunk.size) {}

    // A NUL-terminated text; false when the payload ends before its NUL.
    bool Text(std::string& text)
    {
        const void* nul = std::memchr(at, 0, Left());
        if (!nul)
            return false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - at);
        text.assign(reinterpret_cast<const char*>(at), length);
        at += length + 1;
        return true;
    }
    template <typename T> bool Value(T& value) { return Bytes(&value, sizeof value); }
    bool Bytes(void* out, size_t count)
    {
        if (Left() < count)
            return false;
        std::memcpy(out, at, count);
        at += count;
        return true;
    }
    size_t Left() const { return static_cast<size_t>(end - at); }
    const uint8_t* At() const { return at; }

private:
    const uint8_t* at;
    const uint8_t* end;
};

} // namespace Hx
