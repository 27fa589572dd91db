#pragma once
namespace Hx
{
class GameObject;
}

namespace Vo
{

// The end of a trick that both trick systems share once they have chosen its phrase: the car
// cooled by the trick's worth and flashed green, the score, the trick-complete game event and
// message, the console line with the distance driven, and the lifetime ride distances.
class TrickCompletion
{
public:
    // The car's trick-heat game parameter, set to its heat over its maximum before cooling.
    static constexpr const char* TrickHeatParameter = "Trick_Heat";

    // The phrase is announced as it is; without one (null) the trick carries the random praise
    // line and the feedback layer picks its own. Returns the score sent: points x part count,
    // rounded; 0 for a value that is not finite.
    static int Complete(Hx::GameObject* car, const char* source, float points, float partCount,
                        const char* phrase, float odometerMiles, float wallMiles, float ceilingMiles);
};

} // namespace Vo
