#include "hexmoor/core/ProfileScope.h"

#include "hexmoor/messages/Message_System.h"
#include "platform/TimeSource.h"

namespace Hx
{

// A fixed-step run's clock stands still within a frame; the sample measures real time.
ProfileScope::ProfileScope(const char* sampleName) : stopwatch(Platform::TimeSource::Current().WallClock())
{
    event.name = sampleName ? sampleName : "";
}

void ProfileScope::Close()
{
    event.seconds = stopwatch.Elapsed();
    Message_System::GetInstance()->Send(&event);
}

} // namespace Hx
