#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

// An input device arrived (1), was removed (2), the device nodes changed (3), or
// another notice came (0).
class DeviceChange : public IMessage
{
public:
    static constexpr int Id = 16;

    DeviceChange() : IMessage(Id) {}

    int kind = 0;
};

} // namespace Hx
