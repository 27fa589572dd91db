#pragma once
#include "hexmoor/text/String.h"

namespace Hx
{

// One run-time variable of the named-variable store: a text with an integer and a float
// view that follow every successful assignment, and a captured default.
class NamedVariable
{
public:
    static constexpr int Flag_ReadOnly = 2;
    static constexpr int Flag_DeveloperOnly = 4;
    static constexpr int Flag_NoDefault = 8;

    // False when read-only; else true in developer mode or when not developer-only.
    bool IsWritable() const;
    // When writable: the text, its atoi and its atof. A null text reads as empty.
    void SetText(const char* text);
    // When writable: "%i" for whole numbers, else "%f"; the views are x truncated and x.
    // Returns whether it was writable.
    bool SetFloat(float x);
    // Unless Flag_NoDefault is set, and when writable, the default becomes the current text.
    void CaptureDefault();

    void SetName(const String& text) { name = text; }
    void SetFlags(int value) { flags = value; }

    const String& GetName() const { return name; }
    int GetFlags() const { return flags; }
    int GetInt() const { return intValue; }
    float GetFloat() const { return floatValue; }
    const String& GetText() const { return value; }
    const String& GetDefault() const { return defaultValue; }

private:
    String name;
    int flags = 0;
    int intValue = 0;
    float floatValue = 0.0f;
    String value;
    String defaultValue;
};

} // namespace Hx
