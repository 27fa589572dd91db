#pragma once
#include "tests/levels/MenuKeys.h"

#include <string>
#include <vector>

// From the splash: "Arcade", down the level select's sets to "Stunt Mode" (the focus goes to
// "Go"), "Go" and on the "Stunt Time" page the first choice ("5 Minutes"), or `longer` rows down:
// the stunt park, "GO!" on frame StuntGo (10 frames later a row).
constexpr int StuntGo = 785;

inline std::string ToTheStuntPark(int longer = 0)
{
    std::string keys = MenuKeys::Taps(5, 330);
    int frame = MenuKeys::PressAll(keys, 360, 10,
                                   {"key_DOWN", "key_RETURN", "key_DOWN", "key_DOWN", "key_DOWN", "key_DOWN",
                                    "key_DOWN", "key_DOWN", "key_RETURN", "key_RETURN"});
    frame = MenuKeys::PressAll(keys, frame + 40, 10,
                               std::vector<const char*>(static_cast<size_t>(longer), "key_DOWN"));
    return keys + MenuKeys::Press(frame, "key_RETURN");
}
