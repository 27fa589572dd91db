#pragma once
#include "hexmoor/data/HexialOutStream.h"

namespace Hx
{

// Writes a component into the value that the level layer writer made for it (whose tag the
// writer has set): as HexialOutStream, except that the component's own group is that value.
// The written data does not depend on the blueprint node; components may consult it.
class LevelLayerSaveStream : public HexialOutStream
{
public:
    LevelLayerSaveStream(HexialValue* value, HexialValue* blueprintNode)
        : HexialOutStream(value, true), blueprintNode(blueprintNode)
    {
    }

    HexialValue* GetBlueprintNode() const { return blueprintNode; }

private:
    HexialValue* blueprintNode;
};

} // namespace Hx
