/*
 * Reads or writes the single death speed value of a tagged object; data of a version other than 0
 * leaves it unchanged.
 */
#include "vehicle/CustomDeathSpeed.h"

#include "hexmoor/data/IStream.h"

#include <cstdio>

namespace Vo
{

void CustomDeathSpeed::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on CustomDeathSpeed Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(deathSpeed, "Death Speed", "Float");
}

} // namespace Vo
