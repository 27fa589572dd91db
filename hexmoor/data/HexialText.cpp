#include "hexmoor/data/HexialText.h"

#include <cstring>
#include <ostream>

namespace Hx
{

namespace
{

// An owned block: its capacity (the characters it holds besides the zero byte), then them.
size_t& CapacityOf(const char* chars)
{
    return *reinterpret_cast<size_t*>(const_cast<char*>(chars) - sizeof(size_t));
}

} // namespace

void HexialText::assign(std::string_view text)
{
    // A copy of itself, or of a part of itself, is copied out before the block is reused.
    if (!text.empty() && text.data() >= chars && text.data() <= chars + size())
    {
        const std::string copy(text);
        assign(copy);
        return;
    }
    if (text.empty())
    {
        clear();
        return;
    }
    if (!owned() || CapacityOf(chars) < text.size())
    {
        char* block = new char[sizeof(size_t) + text.size() + 1];
        if (owned())
            release();
        chars = block + sizeof(size_t);
        CapacityOf(chars) = text.size();
    }
    char* target = const_cast<char*>(chars);
    std::memcpy(target, text.data(), text.size());
    target[text.size()] = '\0';
    lengthAndOwned = text.size() | OwnedBit;
}

void HexialText::clear()
{
    if (owned())
    {
        const_cast<char*>(chars)[0] = '\0';
        lengthAndOwned = OwnedBit;
    }
    else
    {
        chars = "";
        lengthAndOwned = 0;
    }
}

void HexialText::release()
{
    delete[](const_cast<char*>(chars) - sizeof(size_t));
}

std::string operator+(const HexialText& a, std::string_view b)
{
    std::string joined(a);
    joined += b;
    return joined;
}

std::string operator+(std::string_view a, const HexialText& b)
{
    std::string joined(a);
    joined += std::string_view(b);
    return joined;
}

std::ostream& operator<<(std::ostream& out, const HexialText& text)
{
    return out << std::string_view(text);
}

} // namespace Hx
