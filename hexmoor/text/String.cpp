/*
 * Implements a shared text whose single malloc block holds an int count, the characters and a
 * terminator. Constructors fill a new block through Assign or join an existing one by raising its
 * count. Assignment and destruction give up a share through Release, and the last share frees the
 * block. The count is a plain int, so threads sharing a block need their own locking.
 */
#include "hexmoor/text/String.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Hx
{

const char* const String::OverflowText =
    "Hx::String overflow.  'format, ...' constructor was given a string exceeding the maximum size "
    "(currently hard-coded to 1024).";

// A null pointer gives the null string, while an empty text still gets a block.
String::String(const char* characters)
{
    if (characters)
        Assign(characters, std::strlen(characters));
}

String::String(const std::string& characters)
{
    Assign(characters.data(), characters.size());
}

String::String(const String& other)
    : length(other.length), block(other.block), count(other.count), text(other.text)
{
    if (count)
        ++*count;
}

String::String(String&& other) noexcept
    : length(other.length), block(other.block), count(other.count), text(other.text)
{
    other.length = 0;
    other.block = nullptr;
    other.count = nullptr;
    other.text = nullptr;
}

String::~String()
{
    Release();
}

// Overwrites the fields without releasing them, so the string must hold no block yet, as in the
// constructors.
void String::Assign(const char* characters, size_t size)
{
    block = static_cast<char*>(std::malloc(size + sizeof(int) + 1));
    count = reinterpret_cast<int*>(block);
    *count = 1;
    text = block + sizeof(int);
    std::memcpy(text, characters, size);
    text[size] = 0;
    length = static_cast<int>(size);
}

void String::Release()
{
    if (block && --*count == 0)
        std::free(block);
    length = 0;
    block = nullptr;
    count = nullptr;
    text = nullptr;
}

void String::InitFromFormatted(const FormatArgs& captured)
{
    int printed = captured.Format();
    // The printed length leaves out the terminator, so 1023 characters fit and 1024 throw.
    if (printed < 0 || printed >= FormatArgs::BufferSize)
        throw OverflowText;
    // Copied at once, because the next Format call overwrites the process-wide buffer.
    Assign(FormatArgs::Buffer(), static_cast<size_t>(printed));
}

String& String::operator=(const String& other)
{
    // Also covers self-assignment, where Release could free the very block about to be shared.
    if (block == other.block)
        return *this;
    // An equal text keeps its own block, so re-assigning a name allocates nothing.
    if (text && other.text && length == other.length && std::strcmp(text, other.text) == 0)
        return *this;
    Release();
    length = other.length;
    block = other.block;
    count = other.count;
    text = other.text;
    if (count)
        ++*count;
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other)
    {
        // Going through a copy adds a share, so other keeps its text here, unlike after move
        // construction.
        String shared(other);
        *this = shared;
    }
    return *this;
}

bool String::operator==(const char* other) const
{
    // Settles null against null too, so other cannot be null when the next test reads its first
    // character.
    if (text == other)
        return true;
    if (!text)
        return other[0] == 0;
    if (!other)
        return text[0] == 0;
    return std::strcmp(text, other) == 0;
}

bool String::operator==(const String& other) const
{
    if (block == other.block)
        return true;
    if (!text || !other.text)
        return false;
    return std::strcmp(text, other.text) == 0;
}

bool String::operator<(const String& other) const
{
    // The null string sorts before any string with a block, even an empty one, and not before
    // itself.
    if (!text)
        return other.text != nullptr;
    if (!other.text)
        return false;
    return std::strcmp(text, other.text) < 0;
}

void String::SetFloat(float x)
{
    char buffer[64];
    // The finite and range tests must come first, since casting an out-of-range float to int is
    // undefined. 3.0 gives "3" and 0.5 gives "0.500000".
    if (std::isfinite(x) && std::fabs(x) < 2147483647.0f && x == static_cast<float>(static_cast<int>(x)))
        std::snprintf(buffer, sizeof buffer, "%i", static_cast<int>(x));
    else
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(x));
    *this = String(buffer);
}

} // namespace Hx
