#pragma once
#include <string>

// The race-time text "mm:ss", or "mm:ss.hh" with hundredths, for the HUD, the results and the
// score pages.
std::string FormatRaceTime(bool hundredths, double seconds);
