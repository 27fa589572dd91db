/*
 * Converts parameter values between text and typed arrays, keeping no state of its own. The
 * parsers read definition text and report failure by their result alone; the writers fill a
 * caller's buffer and ToText goes the other way, both giving the reason in the error string. An
 * output may already be partly written when a call fails, so callers should use it after success
 * alone.
 */
#include "platform/tweakbar/TweakBarValue.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace Platform
{

bool TweakBarValue::ParseNumber(const std::string& text, double& number)
{
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    // std::from_chars takes a minus sign but no plus.
    if (begin != end && *begin == '+')
        ++begin;
    const std::from_chars_result result = std::from_chars(begin, end, number);
    if (result.ec != std::errc() || result.ptr == begin)
        return false;
    // For "0.5f" the parse stops at the f, which is the last character, so it passes; "0.5ff" and
    // "0.5 " are refused.
    return result.ptr == end || (result.ptr + 1 == end && (*result.ptr == 'f' || *result.ptr == 'F'));
}

bool TweakBarValue::ParseInts(const std::string& text, int* numbers, int count)
{
    const char* p = text.c_str();
    const char* end = p + text.size();
    for (int i = 0; i < count; ++i)
    {
        while (p < end && *p == ' ')
            ++p;
        if (p < end && *p == '+')
            ++p;
        const std::from_chars_result result = std::from_chars(p, end, numbers[i]);
        if (result.ec != std::errc() || result.ptr == p)
            return false;
        p = result.ptr;
        // Without this test "10-20" would pass as 10 and -20, since the next number could start
        // right at the minus sign.
        if (i + 1 < count && (p == end || *p != ' '))
            return false;
    }
    while (p < end && *p == ' ')
        ++p;
    // Trailing blanks are accepted, but a number beyond the count is refused.
    return p == end;
}

bool TweakBarValue::ParseBool(const std::string& text, bool& flag)
{
    // The words match in any case. Other text leaves the flag as it was.
    if (strcasecmp(text.c_str(), "true") == 0 || text == "1")
        flag = true;
    else if (strcasecmp(text.c_str(), "false") == 0 || text == "0")
        flag = false;
    else
        return false;
    return true;
}

bool TweakBarValue::WriteText(const std::string& text, TwParamValueType valueType, unsigned maxCount,
                              void* out, std::string& error)
{
    if (valueType != TW_PARAM_CSTRING || !out || maxCount == 0)
    {
        error = "a text parameter is read as TW_PARAM_CSTRING into a buffer";
        return false;
    }
    // maxCount includes the terminator: with 4, "hello" becomes "hel" and the call still succeeds.
    // The refusal of 0 above keeps the subtraction from wrapping.
    const size_t length = std::min<size_t>(text.size(), maxCount - 1);
    std::memcpy(out, text.data(), length);
    static_cast<char*>(out)[length] = '\0';
    return true;
}

bool TweakBarValue::WriteNumbers(const double* numbers, unsigned count, TwParamValueType valueType,
                                 unsigned maxCount, void* out, std::string& error)
{
    // A larger buffer is fine; its elements beyond count stay untouched.
    if (!out || maxCount < count)
    {
        error = "the parameter holds " + std::to_string(count) + " values";
        return false;
    }
    for (unsigned i = 0; i < count; ++i)
        switch (valueType)
        {
        case TW_PARAM_INT32:
            // The conversion drops the fraction, so 2.9 reads as 2.
            static_cast<int32_t*>(out)[i] = static_cast<int32_t>(numbers[i]);
            break;
        case TW_PARAM_FLOAT:
            static_cast<float*>(out)[i] = static_cast<float>(numbers[i]);
            break;
        case TW_PARAM_DOUBLE:
            static_cast<double*>(out)[i] = numbers[i];
            break;
        default:
            error = "a number parameter is not read as text";
            return false;
        }
    return true;
}

bool TweakBarValue::ToText(TwParamValueType valueType, unsigned count, const void* values, std::string& text,
                           std::string& error)
{
    text.clear();
    if (!values || count == 0)
    {
        error = "no parameter value given";
        return false;
    }
    if (valueType == TW_PARAM_CSTRING)
    {
        // A string is read up to its terminator; count was merely checked not to be 0.
        text = static_cast<const char*>(values);
        return true;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        // Joined by single blanks, the integers 10 and 20 become "10 20", the form ParseInts
        // reads.
        if (i > 0)
            text += ' ';
        switch (valueType)
        {
        case TW_PARAM_INT32:
            text += std::to_string(static_cast<const int32_t*>(values)[i]);
            break;
        case TW_PARAM_FLOAT:
        case TW_PARAM_DOUBLE:
        {
            // Floats are widened first, so 0.1f is written as 0.10000000149011612, which converts
            // back to the same float.
            const double number = valueType == TW_PARAM_FLOAT ? static_cast<const float*>(values)[i]
                                                              : static_cast<const double*>(values)[i];
            char buffer[64];
            // The shortest form of a double that reads back exactly takes at most 24 characters,
            // so the buffer suffices and the error code needs no check.
            const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number);
            text.append(buffer, result.ptr);
            break;
        }
        default:
            error = "unknown parameter value type";
            return false;
        }
    }
    return true;
}

} // namespace Platform
