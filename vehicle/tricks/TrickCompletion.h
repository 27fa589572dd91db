#pragma once
#include <cstdint>

namespace Vo
{

// The end of a trick that both trick systems share once they have chosen its phrase: the
// score, the trick-complete message, the console line with the distance driven, and the
// lifetime ride distances.
class TrickCompletion
{
public:
    // Returns the score sent: points x part count, rounded; 0 for a value that is not finite.
    static int Complete(const char* source, float points, float partCount, uint32_t phraseId, bool announce,
                        float odometerMiles, float wallMiles, float ceilingMiles);
};

} // namespace Vo
