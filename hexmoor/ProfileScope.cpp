#include "hexmoor/ProfileScope.h"

namespace Hx
{

ProfileScope::ProfileScope(const char* sampleName) : name(sampleName ? sampleName : "")
{
}

void ProfileScope::Close()
{
    seconds = stopwatch.Elapsed();
}

} // namespace Hx
