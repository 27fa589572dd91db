/*
 * Chooses announcer titles from trick counts or distances and turns a title into the event id that
 * plays it.
 */
#include "vehicle/tricks/TrickPhrase.h"

#include "platform/sound/NameHash.h"

#include <cctype>
#include <string>

namespace Vo
{

uint32_t TrickPhrase::Id(std::string_view title)
{
    std::string event = "Play_";
    // "Barrel Roll" becomes "Play_BarrelRoll". The cast to unsigned char is needed because isalnum
    // is undefined for negative values.
    for (const char c : title)
        if (std::isalnum(static_cast<unsigned char>(c)))
            event += c;
    return Snd::HashName(event);
}

// The tests run in order of priority, so one backflip with one frisbee gives "Backflip". Three
// backflips alone match nothing and give null.
const char* TrickPhrase::ForRotations(int rightBarrelRolls, int leftBarrelRolls, int backflips,
                                      int frontflips, int leftFrisbees, int rightFrisbees, int frontTwists,
                                      int backTwists)
{
    if (rightBarrelRolls == 1 || leftBarrelRolls == 1)
        return "Barrel Roll";
    if (backflips == 1)
        return "Backflip";
    if (frontflips == 1)
        return "Frontflip";
    if (leftFrisbees == 1 || rightFrisbees == 1)
        return "Frisbee";
    if (frontTwists == 1)
        return "Front Twist";
    if (backTwists == 1)
        return "Back Twist";
    if (frontTwists == 2 || backTwists == 2)
        return "Twist And Shout";
    return nullptr;
}

const char* TrickPhrase::ForDistance(float miles)
{
    if (miles < 0.0757576f)
        return "Yeah";
    if (miles < 0.1515152f)
        return "Yeah!";
    return "Yeah!!";
}

} // namespace Vo
