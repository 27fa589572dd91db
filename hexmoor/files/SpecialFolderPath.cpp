/*
 * Turns a caller's folder number into a path by indexing a fixed table.
 */
#include "hexmoor/files/SpecialFolderPath.h"

#include "platform/SpecialFolders.h"

namespace Hx
{

String GetSpecialFolderPath(int kind)
{
    using Platform::SpecialFolder;
    // The table order is the public numbering, and the bound below must match its length.
    static const SpecialFolder folders[] = {SpecialFolder::Desktop, SpecialFolder::Documents,
                                            SpecialFolder::RoamingAppData, SpecialFolder::LocalAppData};
    if (kind < 0 || kind > 3)
        return String("");
    return String(Platform::GetSpecialFolder(folders[kind]));
}

} // namespace Hx
