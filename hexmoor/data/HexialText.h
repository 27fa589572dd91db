#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Hx
{

// A data-map value's name, tag or text: always followed by a zero byte. A value read from a
// file refers to characters its map keeps in one store, a tag known to the reader to the
// literal; only a text set afterwards gets its own heap block (reused while it fits). Half the
// size of a std::string, and a large file's read makes no allocation per text.
class HexialText
{
public:
    HexialText() = default;
    explicit HexialText(std::string_view text) { assign(text); }
    HexialText(const HexialText& other) { assign(other); }
    HexialText& operator=(const HexialText& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    HexialText(HexialText&& other) noexcept : chars(other.chars), lengthAndOwned(other.lengthAndOwned)
    {
        other.chars = "";
        other.lengthAndOwned = 0;
    }
    HexialText& operator=(HexialText&& other) noexcept
    {
        if (this != &other)
        {
            if (owned())
                release();
            chars = other.chars;
            lengthAndOwned = other.lengthAndOwned;
            other.chars = "";
            other.lengthAndOwned = 0;
        }
        return *this;
    }
    HexialText& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }
    ~HexialText()
    {
        if (owned())
            release();
    }

    // Characters that outlive this text (a literal, the map's store), followed by a zero byte.
    static HexialText referTo(const char* chars, size_t length)
    {
        HexialText text;
        text.chars = chars;
        text.lengthAndOwned = length;
        return text;
    }
    void refer(const char* newChars, size_t length)
    {
        if (owned())
            release();
        chars = newChars;
        lengthAndOwned = length;
    }
    // As refer, for characters in a block of the map's store that this text alone uses.
    void referToBlock(const char* newChars, size_t length)
    {
        refer(newChars, length);
        lengthAndOwned |= BlockBit;
    }
    bool inBlock() const { return lengthAndOwned & BlockBit; }

    // Whether the characters are a heap block of this text's own.
    bool ownsCharacters() const { return owned(); }

    const char* c_str() const { return chars; }
    const char* data() const { return chars; }
    size_t size() const { return lengthAndOwned & ~(OwnedBit | BlockBit); }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    const char* begin() const { return chars; }
    const char* end() const { return chars + size(); }
    char operator[](size_t i) const { return chars[i]; }
    operator std::string_view() const { return {chars, size()}; }
    // Callers that keep or pass on a std::string take a copy.
    operator std::string() const { return {chars, size()}; }
    std::string str() const { return {chars, size()}; }
    void clear();

    friend bool operator==(const HexialText& a, std::string_view b) { return std::string_view(a) == b; }
    friend std::string operator+(const HexialText& a, std::string_view b);
    friend std::string operator+(std::string_view a, const HexialText& b);
    friend std::string operator+(const HexialText& a, const HexialText& b) { return a + std::string_view(b); }

private:
    // The top bit of lengthAndOwned: the characters are a heap block of this text's own, with
    // its capacity before them. One word, so that making a text only stores.
    static constexpr size_t OwnedBit = size_t(1) << 63;
    // The next bit: the characters are a block of the map's store (see referToBlock).
    static constexpr size_t BlockBit = size_t(1) << 62;

    bool owned() const { return lengthAndOwned & OwnedBit; }
    void assign(std::string_view text);
    // Frees an owned block.
    void release();

    const char* chars = "";
    size_t lengthAndOwned = 0;
};

std::ostream& operator<<(std::ostream& out, const HexialText& text);

} // namespace Hx
