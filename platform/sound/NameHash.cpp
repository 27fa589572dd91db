/*
 * Folds ASCII capitals to lower case byte by byte while hashing; an empty name yields the starting
 * value.
 */
#include "platform/sound/NameHash.h"

namespace Snd
{

uint32_t HashName(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        hash *= 16777619u;
        hash ^= (byte >= 'A' && byte <= 'Z') ? byte + ('a' - 'A') : byte;
    }
    return hash;
}

} // namespace Snd
