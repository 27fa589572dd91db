/*
 * Sets and reads one entry's properties by parameter name. Apply takes a value as text, has
 * TweakBarValue parse it where it is a number or a flag, and stores it; Get hands the current
 * value to TweakBarValue to be written in the type the caller asks for. Both match names exactly
 * and report an unknown one through error, so a parameter that is to be set and read needs a
 * branch in each.
 */
#include "platform/tweakbar/TweakBarEntry.h"

#include "platform/tweakbar/TweakBarValue.h"

#include <cstring>

namespace Platform
{

// Each value is checked before it is stored, so a failed call leaves the entry as it was;
// parameters applied earlier from the same definition stay. A new group is only stored here:
// TweakBarContext calls the panel's FindGroup with it afterwards.
bool TweakBarEntry::Apply(const std::string& parameter, const std::string& value, std::string& error)
{
    const std::string where = "entry '" + name + "': ";
    if (parameter == "label")
        label = value;
    else if (parameter == "help")
        help = value;
    else if (parameter == "group")
        group = value;
    else if (parameter == "min" || parameter == "max" || parameter == "step")
    {
        double number = 0.0;
        if (!TweakBarValue::ParseNumber(value, number))
        {
            error = where + parameter + " needs a number, not '" + value + "'";
            return false;
        }
        if (parameter == "min")
        {
            min = number;
            // Kept apart from the number, since 0 is a valid minimum too.
            hasMin = true;
        }
        else if (parameter == "max")
        {
            max = number;
            hasMax = true;
        }
        else if (number <= 0.0)
        {
            error = where + "step must be above 0";
            return false;
        }
        else
            step = number;
    }
    else if (parameter == "precision")
    {
        int digits = 0;
        // The range is tested only once parsing has succeeded; 12 passes, 13 and -2 fail.
        if (!TweakBarValue::ParseInts(value, &digits, 1) || digits < -1 || digits > 12)
        {
            error = where + "precision must be a whole number from -1 to 12, not '" + value + "'";
            return false;
        }
        precision = digits;
    }
    else if (parameter == "readonly" || parameter == "coloralpha" || parameter == "opened")
    {
        bool flag = false;
        if (!TweakBarValue::ParseBool(value, flag))
        {
            error = where + parameter + " needs true or false, not '" + value + "'";
            return false;
        }
        if (parameter == "readonly")
            readOnly = flag;
        else if (parameter == "coloralpha")
            colorAlpha = flag;
        else
        {
            opened = flag;
            // Raised even when the flag keeps its value, so a repeated opened=true counts as a
            // change.
            openedChanged = true;
        }
    }
    else if (parameter == "colormode")
    {
        // The match is case-sensitive: HLS is refused.
        if (value != "rgb" && value != "hls")
        {
            error = where + "colormode must be rgb or hls, not '" + value + "'";
            return false;
        }
        hlsColor = value == "hls";
    }
    else
    {
        error = where + "unknown parameter '" + parameter + "'";
        return false;
    }
    return true;
}

bool TweakBarEntry::Get(const std::string& parameter, TwParamValueType valueType, unsigned maxCount,
                        void* out, std::string& error) const
{
    if (parameter == "label" || parameter == "help" || parameter == "group")
    {
        // The label is read through Shown(), not straight from the field Apply sets.
        const std::string& value = parameter == "label" ? Shown() : parameter == "help" ? help : group;
        return TweakBarValue::WriteText(value, valueType, maxCount, out, error);
    }
    if (parameter == "min" || parameter == "max" || parameter == "step")
    {
        const double value = parameter == "min" ? min : parameter == "max" ? max : step;
        return TweakBarValue::WriteNumbers(&value, 1, valueType, maxCount, out, error);
    }
    if (parameter == "precision" || parameter == "readonly" || parameter == "coloralpha" ||
        parameter == "opened")
    {
        // Flags become numbers, 1 for true and 0 for false, so they share WriteNumbers with
        // precision; readonly is read through IsReadOnly(), not from the field.
        const double value = parameter == "precision"  ? precision
                             : parameter == "readonly" ? IsReadOnly()
                             : parameter == "opened"   ? opened
                                                       : colorAlpha;
        return TweakBarValue::WriteNumbers(&value, 1, valueType, maxCount, out, error);
    }
    if (parameter == "colormode")
        return TweakBarValue::WriteText(hlsColor ? "hls" : "rgb", valueType, maxCount, out, error);
    error = "entry '" + name + "': unknown parameter '" + parameter + "'";
    return false;
}

} // namespace Platform
