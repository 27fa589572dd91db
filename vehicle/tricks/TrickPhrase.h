#pragma once
#include <cstdint>
#include <string_view>

namespace Vo
{

// The announcer phrases that tricks name, as sound-engine event ids of the announcer bank.
class TrickPhrase
{
public:
    // The random praise line, "<RAND_TRICKAWESOMEPHRASES>".
    static constexpr uint32_t RandomPraise = 0x1700CF0A;

    // "Play_" and the title's letters and digits, hashed as the bank hashes its event names,
    // so "Cool", "Cool!" and "Cool!!" are one event.
    static uint32_t Id(std::string_view title);

    // The phrase of one rotation: the first kind counted exactly once (or twists twice, "Twist
    // And Shout"); null when none is.
    static const char* ForRotations(int rightBarrelRolls, int leftBarrelRolls, int backflips, int frontflips,
                                    int leftFrisbees, int rightFrisbees, int frontTwists, int backTwists);
    // "Yeah" below 400 feet, "Yeah!" below 800 and "Yeah!!" from there.
    static const char* ForDistance(float miles);
};

} // namespace Vo
