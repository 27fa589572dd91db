#pragma once
#include "platform/tweakbar/TweakBarLibrary.h"

#include <string>

namespace Platform
{

// Parameter values between their text in definitions and the typed forms of
// TwGetParam/TwSetParam. Numbers are read in the "C" locale.
class TweakBarValue
{
public:
    // A decimal number, optionally with a trailing 'f' as C++ code writes floats.
    static bool ParseNumber(const std::string& text, double& number);
    // Exactly `count` whole numbers separated by blanks.
    static bool ParseInts(const std::string& text, int* numbers, int count);
    // true/false, 1/0, in any case.
    static bool ParseBool(const std::string& text, bool& flag);

    static bool WriteText(const std::string& text, TwParamValueType valueType, unsigned maxCount, void* out,
                          std::string& error);
    static bool WriteNumbers(const double* numbers, unsigned count, TwParamValueType valueType,
                             unsigned maxCount, void* out, std::string& error);
    // The text form of TwSetParam's values.
    static bool ToText(TwParamValueType valueType, unsigned count, const void* values, std::string& text,
                       std::string& error);
};

} // namespace Platform
