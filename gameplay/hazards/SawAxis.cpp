/*
 * Holds a saw's axis to 0..2, so -1 becomes 0 and 7 becomes 2, warning once per flag.
 */
#include "gameplay/hazards/SawAxis.h"

#include "hexmoor/core/Debug.h"

#include <algorithm>

int SawAxis::Checked(int axis, bool& reported, const char* saw)
{
    if (axis >= 0 && axis <= 2)
        return axis;
    if (!reported)
    {
        reported = true;
        Debug::Warning(2, __FILE__, __LINE__, saw, "\"RotAxis\" %d is outside 0 to 2; clamped", axis);
    }
    return std::clamp(axis, 0, 2);
}
