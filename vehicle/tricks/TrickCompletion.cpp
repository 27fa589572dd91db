#include "vehicle/tricks/TrickCompletion.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/messages/Message_System.h"
#include "vehicle/TrickCompleteMessage.h"
#include "vehicle/tricks/LifetimeRideDistances.h"

#include <cmath>

namespace Vo
{

int TrickCompletion::Complete(const char* source, float points, float partCount, uint32_t phraseId,
                              bool announce, float odometerMiles, float wallMiles, float ceilingMiles)
{
    const float total = points * partCount + 0.5f;
    const int score = std::isfinite(total) && std::fabs(total) < 2e9f ? static_cast<int>(total) : 0;

    // The kind of trick travels in its phrase; the part counts stay zero.
    Trick trick(static_cast<int>(phraseId));
    trick.flags = announce ? 1 : 0;
    TrickCompleteMessage message(trick, score);
    Hx::Message_System::GetInstance()->Send(&message);

    Debug::Log(__FILE__, __LINE__, __func__,
               "%s> Arbitrary Moment of Total Distance Driven This Level: %0.2f mi", source,
               static_cast<double>(odometerMiles));
    LifetimeRideDistances::Add(wallMiles, ceilingMiles);
    return score;
}

} // namespace Vo
