/*
 * Names a sample at construction, null becoming empty text, and sends its elapsed time as a
 * message on Close.
 */
#include "hexmoor/ProfileScope.h"

#include "hexmoor/Message_System.h"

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
