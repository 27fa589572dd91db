#include "hexmoor/core/ProfileScope.h"

#include "hexmoor/messages/Message_System.h"

namespace Hx
{

ProfileScope::ProfileScope(const char* sampleName)
{
    event.name = sampleName ? sampleName : "";
}

void ProfileScope::Close()
{
    event.seconds = stopwatch.Elapsed();
    Message_System::GetInstance()->Send(&event);
}

} // namespace Hx
