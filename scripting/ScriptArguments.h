#pragma once

struct lua_State;

namespace Hx
{

// The checks that the script wrappers add to the binding's own type tests: numbers that
// index engine tables and texts the engine cannot take as null. A failed check raises a
// script error in the binding's style, so the value never reaches the engine. The error
// unwinds the C++ frames by long jump: callers check before they construct anything with
// a destructor.
class ScriptArguments
{
public:
    // "error in function 'f'.\n     argument #n is P; E expected.\n"
    [[noreturn]] static void Fail(lua_State* L, const char* function, int argument, const char* provided,
                                  const char* expected);

    // The number truncated toward zero as an index of 0..count-1.
    static int Index(lua_State* L, const char* function, int argument, double number, int count);
    // An input code, 0 to 393.
    static int InputCode(lua_State* L, const char* function, int argument, double number);
    // A pad index, 0 to 3.
    static int PadIndex(lua_State* L, const char* function, int argument, double number);
    // The text itself; nil (a null pointer) fails.
    static const char* Text(lua_State* L, const char* function, int argument, const char* text);
    // The object itself; nil fails with what was expected.
    template <typename T>
    static T* Object(lua_State* L, const char* function, int argument, T* object, const char* expected)
    {
        if (!object)
            Fail(L, function, argument, "nil", expected);
        return object;
    }
};

} // namespace Hx
