#include "audio/AudioLogic.h"

namespace Vo
{

// Taking the flag and clearing it is one step, so a beat raised meanwhile is not lost.
void AudioLogic::Update(float dt)
{
    if (beatFlag.exchange(false, std::memory_order_acq_rel))
        timeSinceBeat = 0.0f;
    else
        timeSinceBeat += dt;
}

} // namespace Vo
