#pragma once

// The saws' "RotAxis" names a column of the blade's orientation: 0, 1 or 2.
class SawAxis
{
public:
    // The axis held to 0..2; the first value outside is reported once for that saw.
    static int Checked(int axis, bool& reported, const char* saw);
};
