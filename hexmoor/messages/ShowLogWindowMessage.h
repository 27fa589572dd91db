#pragma once
#include "hexmoor/messages/IMessage.h"

namespace Hx
{

// Asks the in-game log window to show itself.
class ShowLogWindowMessage : public IMessage
{
public:
    static constexpr int Id = 7;

    ShowLogWindowMessage() : IMessage(Id) {}
};

} // namespace Hx
