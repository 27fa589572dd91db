#include "online/SiteConn.h"

namespace Vo
{

void SiteConn::CheckForUpdate(bool)
{
}

} // namespace Vo
