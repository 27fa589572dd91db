/*
 * Passes the material id through the stream under one key.
 */
#include "graphics/components/Material.h"

#include "hexmoor/data/IStream.h"

void Material::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(materialId, "Material ID", "Integer");
}
