#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

// The client area of the window takes a new size.
class Resize : public IMessage
{
public:
    static constexpr int Id = 14;

    Resize() : IMessage(Id) {}

    int width = 0;
    int height = 0;
};

} // namespace Hx
