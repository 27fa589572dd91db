#pragma once
#include "hexmoor/text/FormatArgs.h"

#include <string>

namespace Hx
{

// The engine's reference-counted, immutable text. Copies share one block of characters
// (a count followed by the text); an assignment replaces the block, never writes into a
// shared one. The null string (no block) equals an empty text.
class String
{
public:
    String() = default;
    String(const char* text);
    String(const std::string& text);
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    // The format constructor: at most ten conversions; throws a `const char*` when the
    // result reaches 1024 characters or FormatArgs refuses the format.
    template <typename... Args> String(const char* format, Args... args) requires(sizeof...(Args) > 0)
    {
        FormatArgs captured;
        captured.Capture(format, args...);
        InitFromFormatted(captured);
    }

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;

    bool operator==(const char* text) const;
    bool operator==(const String& other) const;
    bool operator<(const String& other) const;

    // "%i" of the integer value for whole numbers, else "%f".
    void SetFloat(float x);

    int Length() const { return length; }
    const char* Text() const { return text; }
    // The text, or "" for the null string.
    const char* CStr() const { return text ? text : ""; }
    bool IsNull() const { return block == nullptr; }
    // The number of strings sharing this block (0 for the null string).
    int ShareCount() const { return count ? *count : 0; }

    static const char* const OverflowText;

private:
    void Assign(const char* characters, size_t size);
    void Release();
    void InitFromFormatted(const FormatArgs& captured);

    int length = 0;
    char* block = nullptr;
    int* count = nullptr;
    char* text = nullptr;
};

} // namespace Hx
