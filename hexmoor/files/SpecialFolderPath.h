#pragma once
#include "hexmoor/text/String.h"

namespace Hx
{

// The path of a per-user folder, not created when missing: 0 the desktop, 1 the
// documents, 2 the roaming application data, 3 the local application data. Any other
// kind, or a failure, gives the empty string.
String GetSpecialFolderPath(int kind);

} // namespace Hx
