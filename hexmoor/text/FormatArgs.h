#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

namespace Hx
{

// The conversion letters of a printf format, one per conversion that takes an argument.
// A conversion starts at '%' and ends at its conversion letter ("%sdata" has one), or
// at a blank or line end; "%%" takes nothing.
std::string GetFormatTypes(const char* format);

// A printf format with up to ten arguments captured by value, to be printed later into
// the process-wide 1024-character buffer. Texts are kept as pointers: they must outlive
// the record.
class FormatArgs
{
public:
    enum Kind
    {
        Empty = 0,
        TextKind = 1,
        IntKind = 3,
        DoubleKind = 4,
        CharKind = 5,
        PointerKind = 6,
        UnsignedKind = 7,
    };
    static constexpr int MaxArguments = 10;
    static constexpr int BufferSize = 1024;

    struct Argument
    {
        int kind = Empty;
        union
        {
            const char* text;
            long long integer;
            unsigned long long whole;
            double real;
            const void* pointer;
        };
        Argument() : integer(0) {}
    };

    template <typename... Args> void Capture(const char* fmt, Args... args)
    {
        static_assert(sizeof...(Args) <= MaxArguments, "at most ten arguments");
        format = fmt;
        for (Argument& a : arguments)
            a = Argument();
        const std::string letters = GetFormatTypes(fmt);
        int index = 0;
        (Store(letters, index++, args), ...);
    }

    // Prints into the shared buffer; returns the length of the full text, which is
    // BufferSize or more when it did not fit (the buffer then holds the cut text), or -1
    // with an empty buffer for a format it refuses: a '*' width or precision.
    int Format() const;

    const char* GetFormat() const { return format; }
    const Argument& GetArgument(int i) const { return arguments[i]; }
    static const char* Buffer();

private:
    template <typename T> void Store(const std::string& letters, int index, T value)
    {
        if (index >= static_cast<int>(letters.size()) || index >= MaxArguments)
            return;
        Argument& slot = arguments[index];
        const char letter = letters[index];
        if constexpr (std::is_convertible_v<T, const char*>)
        {
            if (letter == 's')
            {
                slot.kind = TextKind;
                slot.text = value;
            }
            else if (letter == 'p')
            {
                slot.kind = PointerKind;
                slot.pointer = value;
            }
        }
        else if constexpr (std::is_pointer_v<T>)
        {
            if (letter == 'p')
            {
                slot.kind = PointerKind;
                slot.pointer = value;
            }
        }
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        {
            switch (letter)
            {
            case 'd':
                slot.kind = IntKind;
                slot.integer = static_cast<long long>(value);
                break;
            case 'u':
                slot.kind = UnsignedKind;
                slot.whole = static_cast<unsigned long long>(value);
                break;
            case 'c':
                slot.kind = CharKind;
                slot.integer = static_cast<long long>(value);
                break;
            case 'f':
                slot.kind = DoubleKind;
                slot.real = static_cast<double>(value);
                break;
            default:
                break;
            }
        }
    }

    const char* format = nullptr;
    Argument arguments[MaxArguments];
};

} // namespace Hx
